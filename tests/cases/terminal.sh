#!/bin/sh
# The run most users make: heun in a terminal, of 80 columns by 24 rows,
# which is its standard input, output and error, with nothing typed; on
# Windows, in a console of its own, as a double click starts it.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                   needs              body
terminal.interactive     terminal,python3   interactive
terminal.typed_ahead     terminal,python3   typed_ahead
terminal.console         console,python3    console
'

# It ends by itself, the terminal shows the table and nothing else, its
# modes are as they were, and so are the status flags of its open file,
# which standard input, output and error share: O_NONBLOCK left there would
# make the shell's next read fail.
interactive() {
	plain_table
	spawn --out pty "$tmp/report" "$heun" >"$tmp/got" 2>"$tmp/err"
	[ "$status" != timeout ] || fail "still running 10 s after it started, with nothing typed"
	exited_clean
	with_crlf "$tmp/plain" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/got" || fail "the terminal shows other than the table:" "$(od -c "$tmp/got")"
	grep -qx 'modes same' "$tmp/report" || fail "the terminal's modes are not as they were before heun"
	flags_kept "the terminal's open file"
}

# Lines typed ahead on the terminal before heun starts, and one not yet
# ended, are all still there after it, for the shell to read next: heun
# reads none of them, and discards none.
typed_ahead() {
	typed='echo typed ahead
ls -l
and a line not yet ended'
	spawn --out pty --type "$typed" "$tmp/report" "$heun" >"$tmp/got" 2>"$tmp/err"
	[ "$status" != timeout ] || fail "still running 10 s after it started, with input typed ahead"
	exited_clean
	grep -qx 'pending intact' "$tmp/report" ||
		fail "what was typed ahead is not all there after heun: the shell finds $(sed -n 's/^pending \([0-9]*\)$/\1/p' "$tmp/report") bytes, not the $(printf '%s' "$typed" | wc -c) typed"
}

# On Windows, heun started alone in a console of its own, as a double click
# starts it, where Wine's is a terminal: it ends by itself, waiting for no
# key to keep the console open, and the console shows the table. Wine draws
# the console with a terminal's control sequences (CSI) and CRs of its own,
# and draws what changed since its last drawing: a space written alone at
# the end of a line becomes an erase to the line's end and a move of the
# cursor over the blank cell. So the lines shown are read as a terminal
# shows them, each cell what was last drawn there, with the blanks at a
# line's end left out (the table's lines end in a digit), and a newline
# between lines; the other sequences only hide and show the cursor.
console() {
	plain_table
	from_windows_text "$tmp/plain"
	spawn --out pty "$tmp/report" "$heun" >"$tmp/shown" 2>"$tmp/err"
	[ "$status" != timeout ] || fail "still running 10 s after it started alone in its console, with nothing typed"
	exited_clean
	awk_to "$tmp/got" '
		function shown(   i, s) {
			s = ""
			for (i = 1; i <= width; i++) s = s ((i in cell) ? cell[i] : " ")
			sub(/ +$/, "", s)
			printf "%s%s", nl, s
			nl = "\n"
			split("", cell); width = 0; col = 1
		}
		BEGIN { csi = "^" sprintf("%c", 27) "[[][0-9;?]*[@-~]"; col = 1 }
		{
			for (line = $0; line != ""; line = substr(line, 2)) {
				if (match(line, csi)) {
					# A move right (C) or left (D) by N, or an erase to
					# the end of the line (K).
					what = substr(line, RLENGTH, 1); n = substr(line, 3, RLENGTH - 3)
					if (n !~ /^[0-9]+$/ || n == 0) n = 1
					if (what == "C") col += n
					if (what == "D") col = col > n ? col - n : 1
					if (what == "K" && RLENGTH == 3) {
						for (i = col; i <= width; i++) delete cell[i]
						if (width >= col) width = col - 1
					}
					line = substr(line, RLENGTH)
				} else if (substr(line, 1, 1) == "\r")
					col = 1
				else {
					cell[col] = substr(line, 1, 1)
					if (col > width) width = col
					col++
				}
			}
			shown()
		}' "$tmp/shown"
	[ "$(tail -c 1 "$tmp/shown" | od -An -tx1)" != " 0a" ] || printf '\n' >>"$tmp/got"
	cmp -s "$tmp/plain" "$tmp/got" || fail "the console shows other than the table:" "$(od -c "$tmp/shown")"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
