// Deep equality of JSON values for the fuzzers: like Value's operator==, but
// NaN equals NaN and 0.0 differs from -0.0, so that a value compares equal to
// its own re-reading exactly when nothing was lost. Walks with an explicit
// stack: fuzzed inputs nest deeper than the call stack reaches.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "json/value.h"

inline bool same_number(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

inline bool same_value(const json::Value& a, const json::Value& b) {
  std::vector<std::pair<const json::Value*, const json::Value*>> work{{&a, &b}};
  while (!work.empty()) {
    const auto [x, y] = work.back();
    work.pop_back();
    if (x->type() != y->type()) return false;
    switch (x->type()) {
      case json::Value::Type::null:
        break;
      case json::Value::Type::boolean:
        if (x->as_bool() != y->as_bool()) return false;
        break;
      case json::Value::Type::integer:
        if (x->as_integer() != y->as_integer()) return false;
        break;
      case json::Value::Type::number:
        if (!same_number(x->as_number(), y->as_number())) return false;
        break;
      case json::Value::Type::string:
        if (x->as_string() != y->as_string()) return false;
        break;
      case json::Value::Type::array: {
        const json::Array& p = x->as_array();
        const json::Array& q = y->as_array();
        if (p.size() != q.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) work.emplace_back(&p[i], &q[i]);
        break;
      }
      case json::Value::Type::object: {
        const json::Object& p = x->as_object();
        const json::Object& q = y->as_object();
        if (p.size() != q.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
          if (p[i].first != q[i].first) return false;
          work.emplace_back(&p[i].second, &q[i].second);
        }
        break;
      }
      case json::Value::Type::json_text:
        if (!(x->as_json_text() == y->as_json_text())) return false;
        break;
    }
  }
  return true;
}
