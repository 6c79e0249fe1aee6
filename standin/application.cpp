/*
 * Keeps the open documents in one vector whose front is the active one; opening and raising put a
 * document there, and lookups search from the front. Each document lives behind its own pointer,
 * so its address survives reordering and closing.
 */
#include "application.h"

#include <algorithm>

namespace standin {

ObjectId Application::open(Document document) {
  const ObjectId id = next_id_++;
  documents_.insert(documents_.begin(),
                    OpenDocument{id, std::make_unique<Document>(std::move(document))});
  return id;
}

void Application::close(ObjectId id) {
  const Document* document = find(id);
  if (!document) throw HostError("no open document has the id " + std::to_string(id));
  const auto position = position_of(document);
  // Must come before the erase, which would otherwise destroy the document.
  closed_.push_back(std::move(position->document));
  documents_.erase(position);
}

void Application::bring_to_front(const Document* document) {
  const auto position = position_of(document);
  // Needs an open document. Raising C in [A,B,C] gives [C,A,B]: the others keep their order.
  std::rotate(documents_.begin(), position, position + 1);
}

Document* Application::active() const {
  return documents_.empty() ? nullptr : documents_.front().document.get();
}

Document* Application::find(ObjectId id) const {
  for (const OpenDocument& open : documents_) {
    if (open.id == id) return open.document.get();
  }
  return nullptr;
}

ObjectId Application::id_of(const Document* document) const {
  for (const OpenDocument& open : documents_) {
    if (open.document.get() == document) return open.id;
  }
  // Also the answer for nullptr and for closed documents.
  return kApplication;
}

std::vector<OpenDocument>::iterator Application::position_of(const Document* document) {
  return std::find_if(documents_.begin(), documents_.end(),
                      [&](const OpenDocument& open) { return open.document.get() == document; });
}

}  // namespace standin
