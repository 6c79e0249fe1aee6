// Builds one std::visit visitor from several lambdas.
#pragma once

namespace standin {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace standin
