#!/bin/sh
# The run most users make: heun in a terminal, of 80 columns by 24 rows,
# which is its standard input, output and error, with nothing typed; on
# Windows, in a console of its own, as a double click starts it.
cases='
# name                   needs              body
terminal.interactive     terminal,python3   interactive
terminal.console         console,python3    console
'

# It ends by itself, the terminal shows the table and nothing else, and its
# modes are as they were.
interactive() {
	plain_table
	spawn --out pty "$tmp/report" "$heun" >"$tmp/got" 2>"$tmp/err"
	[ "$status" != timeout ] || fail "still running 10 s after it started, with nothing typed"
	exited_clean
	with_crlf "$tmp/plain" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/got" || fail "the terminal shows other than the table:" "$(od -c "$tmp/got")"
	grep -qx 'modes same' "$tmp/report" || fail "the terminal's modes are not as they were before heun"
}

# On Windows, heun started alone in a console of its own, as a double click
# starts it, where Wine's is a terminal: it ends by itself, waiting for no
# key to keep the console open, and the console shows the table. Wine draws
# the console with a terminal's control sequences (CSI) and CRs of its own,
# which are left out before the text is compared.
console() {
	plain_table
	from_windows_text "$tmp/plain"
	spawn --out pty "$tmp/report" "$heun" >"$tmp/shown" 2>"$tmp/err"
	[ "$status" != timeout ] || fail "still running 10 s after it started alone in its console, with nothing typed"
	exited_clean
	esc=$(printf '\033')
	sed "s/${esc}[[][0-9;?]*[@-~]//g" "$tmp/shown" | tr -d '\r' >"$tmp/got"
	cmp -s "$tmp/plain" "$tmp/got" || fail "the console shows other than the table:" "$(od -c "$tmp/shown")"
}

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
