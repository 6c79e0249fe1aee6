# Sourced by the Windows case runner: a fresh Wine prefix for one run, set up
# headless and unattended, and removed again with everything Wine left in /tmp.

export WINEARCH=win64
export WINEDEBUG=-all
# No .NET or Gecko installer prompts, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# Wine reads Unix file names and arguments in the locale's character set.
export LC_ALL=C.UTF-8

# wine_prefix_create: creates $WINEPREFIX.
wine_prefix_create() {
  WINEPREFIX=$(mktemp -d /tmp/sidecar-wine.XXXXXX)
  export WINEPREFIX
  wine wineboot -i >/dev/null 2>&1
  # Without this wait the first session fails to start the RPC service, and
  # every GetActiveObject fails after seconds.
  wineserver -w
  # One server (and RPC service) for the whole run, instead of one per gap
  # between processes.
  wineserver -p
  # The session's first program starts the prefix's services, which inherit
  # its standard streams and hold them open for the session's life: a pipe
  # read to its end would then never end. Started here, they inherit nothing.
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# wine_register_standin PROGRAM: registers the stand-in at PROGRAM as
# Illustrator.Application the way it is done on Windows (/RegServer, for this
# user), then copies the ProgID's key into the machine's classes: Wine 8's
# CLSIDFromProgID reads only HKLM\Software\Classes, not the user's classes.
wine_register_standin() {
  wine "$1" /RegServer >/dev/null
  wine reg copy 'HKCU\Software\Classes\Illustrator.Application' \
    'HKLM\Software\Classes\Illustrator.Application' /s /f >/dev/null
}

# The folder of the prefix's server: /tmp/wine-*/server-<device>-<inode>.
wine_server_folder() {
  local device inode
  read -r device inode < <(stat -c '%d %i' "$WINEPREFIX")
  printf 'server-%x-%x' "$device" "$inode"
}

wine_prefix_remove() {
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  local server
  server=$(wine_server_folder)
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  local folder
  for folder in /tmp/wine-*/"$server"; do
    [[ -d $folder ]] || continue
    rm -rf "$folder"
    rmdir "$(dirname "$folder")" 2>/dev/null || true
  done
  rm -rf "$WINEPREFIX"
  unset WINEPREFIX
}
