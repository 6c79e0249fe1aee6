// Documents as files: the JSON format described in docs/standin.md, section
// "Document files".
#pragma once

#include <string>

#include "document.h"
#include "json/value.h"

namespace standin {

// Both throw HostError naming what is wrong and where.
Document document_from_json(const json::Value& value);
Document read_document_file(const std::string& path);

}  // namespace standin
