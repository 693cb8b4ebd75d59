#!/bin/sh
# The table itself: its bytes, its layout, its distance from the exact
# solution, and the fixture it is held to.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name          needs         body
table           -             byte_for_byte
table.format    -             layout
table.accuracy  -             near_solution
table.derived   tree,python3  derived_fixture
'

# The table, byte for byte, as tests/derive.py derived it.
byte_for_byte() {
	run "$heun"
	same_table
}

# The layout on its own, so that a wrong fixture cannot hide a wrong
# layout: a leading newline, no trailing one, and ten records of
# " y(X) = Y" whose abscissas step by 0.1 and whose values increase.
layout() {
	run "$heun"
	from_windows_text "$tmp/out"
	[ "$(head -c 1 "$tmp/out" | od -An -tx1)" = " 0a" ] || fail "does not start with a newline"
	[ "$(tail -c 1 "$tmp/out" | od -An -tx1)" = " 0a" ] && fail "ends with a newline"
	d6='[0-9][0-9][0-9][0-9][0-9][0-9]'
	awk_finds "the layout is not the table's" -v rec="^ y[(][0-9][.]${d6}[)] = [0-9][.]${d6}\$" '
		NR == 1 { if ($0 != "") bad = bad "\nfirst line not empty"; next }
		$0 !~ rec { bad = bad "\nnot a record: " $0; next }
		{
			split($0, f, /[()]|= /)
			if (f[2] != sprintf("%.6f", (NR - 1) / 10))
				bad = bad "\nabscissa out of step: " $0
			if (NR > 2 && f[4] + 0 <= last)
				bad = bad "\nvalue does not increase: " $0
			last = f[4] + 0
		}
		END {
			if (NR != 11) bad = bad "\n" NR - 1 " records, expected 10"
			if (bad != "") { print substr(bad, 2); exit 1 }
		}' "$tmp/out"
}

# Every record against the exact solution and Heun's own error, both
# derived in tests/accuracy.awk from the closed form and the method alone.
near_solution() {
	run "$heun"
	from_windows_text "$tmp/out"
	awk_finds "records stray from the exact solution" -f "$here/accuracy.awk" "$tmp/out"
}

# expected.txt is what the exact derivation gives, not a copy of heun; and
# the contributor's guide states the margin derive.py finds, in words of its
# own: the figure is what must be there.
derived_fixture() {
	python3 "$here/derive.py" >"$tmp/got" 2>"$tmp/err" || fail "derive.py failed:" "$(contents "$tmp/err")"
	cp "$here/expected.txt" "$tmp/want"
	shows_now tests/expected.txt tests/derive.py
	margin=$(sed -n 's/^every value lies at least \([^ ]*\) from a rounding boundary$/\1/p' "$tmp/err")
	[ -n "$margin" ] || fail "derive.py reported no margin:" "$(contents "$tmp/err")"
	grep -qwF -- "$margin" "$here/../CONTRIBUTING.md" ||
		fail "CONTRIBUTING.md does not state the margin to a rounding boundary, $margin"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
