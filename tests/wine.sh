#!/bin/sh
# Wine's fixtures for a Windows build's cases:
#
#	sh tests/wine.sh start WINESERVER LOG WINE [ARG...]
#	sh tests/wine.sh stop WINESERVER
#
# start makes the prefix ($WINEPREFIX) and the runtime directory
# ($XDG_RUNTIME_DIR), starts a server that stays for the cases, so that each
# starts in milliseconds, not a second, and boots the prefix, keeping
# wineboot's words in LOG. WINE and its ARGs are the emulator the cases run
# heun through, such as "setarch x86_64 -R /usr/bin/wine", which wineboot
# runs through too. stop ends the server and removes the directory
# it leaves in TMPDIR. Whichever command fails is named, with why.

# failed WHAT [LOG]: say that WHAT failed, with LOG if it holds anything.
failed() {
	echo "wine.sh: $1" >&2
	[ ! -s "${2-}" ] || sed 's/^/    /' "$2" >&2
	exit 1
}

case ${1-} in
start)
	[ $# -ge 4 ] || failed "start needs WINESERVER, LOG and the emulator's words"
	server=$2 log=$3
	shift 3
	[ -x "$server" ] ||
		failed "no wineserver found beside Wine ($*), on PATH or in Wine's library directories; configure with -DWINESERVER=PATH"
	mkdir -p "$WINEPREFIX" || failed "mkdir -p $WINEPREFIX failed"
	mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" ||
		failed "cannot make the runtime directory $XDG_RUNTIME_DIR"
	# A server left running for this prefix, by a run that was stopped
	# before its wine.stop, is ended first. What the server starts holds
	# no descriptor of CTest's, which would wait for it.
	"$server" -k 2>/dev/null && "$server" -w
	"$server" -p </dev/null >"$log" 2>&1 || failed "$server -p failed, with status $?:" "$log"
	"$@" wineboot --init </dev/null >"$log" 2>&1 ||
		failed "$* wineboot --init failed, with status $?:" "$log"
	;;
stop)
	server=$2
	"$server" -k
	"$server" -w
	# The server's directory is named for the prefix's device and inode, in
	# a directory of its own.
	dir=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
	for d in "${TMPDIR:-/tmp}"/wine-*/"$dir"; do
		if [ -d "$d" ]; then
			rm -rf "$d" && rmdir "${d%/*}" 2>/dev/null
		fi
	done
	exit 0
	;;
*)
	echo "usage: sh tests/wine.sh start WINESERVER LOG WINE [ARG...] | stop WINESERVER" >&2
	exit 2
	;;
esac
