#include "windows/object_kinds.h"

namespace standin::windows_door {
namespace {

constexpr Member kDocumentMembers[] = {
    {"Name", Member::Kind::property, 0, nullptr},
    {"FullName", Member::Kind::property, 0, nullptr},
};

constexpr Member kApplicationMembers[] = {
    {"ActiveDocument", Member::Kind::property, 0, &kDocumentKind},
    // The script, then its arguments and the execution mode.
    {"DoJavaScript", Member::Kind::method, 1, nullptr, 2},
    {"Version", Member::Kind::property, 0, nullptr},
};

}  // namespace

const ObjectKind kDocumentKind{kDocumentMembers};
const ObjectKind kApplicationKind{kApplicationMembers};

}  // namespace standin::windows_door
