// The stand-in's COM registration for the current user, under
// HKCU\Software\Classes: the ProgID Illustrator.Application, the class it
// maps to, and this program's path as the class's server. Per user, so that
// no elevation is needed; never over another server's registration.
#pragma once

namespace standin::windows_door {

// /RegServer: writes the registration, or, when the ProgID is registered to
// another server for this user or for the machine (a real Illustrator),
// writes nothing. Says which on standard output or standard error; returns
// the exit status.
int register_server();

// /UnregServer: removes what register_server writes, and only that. Returns
// the exit status.
int unregister_server();

}  // namespace standin::windows_door
