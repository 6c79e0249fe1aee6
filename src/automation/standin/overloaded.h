// Builds one std::visit visitor from several lambdas.
#pragma once

namespace standin {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

}  // namespace standin
