#!/bin/sh
# The run most users make: heun in a terminal, of 80 columns by 24 rows,
# which is its standard input, output and error, with nothing typed.
cases='
# name                   needs              body
terminal.interactive     terminal,python3   interactive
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

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
