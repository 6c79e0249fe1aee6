/*
 * Makes no call: both arguments go unused and a fixed string comes back.
 */
#include "raw_call.h"

namespace fieldcheck {

json::Value raw_do_javascript(automation::Object&, const std::vector<automation::Value>&) {
  return "no COM here: the stand-in's wire carries no HRESULT or VARIANT";
}

}  // namespace fieldcheck
