#!/bin/sh
# A file past 2 GiB, which no 32-bit offset can reach, takes the table as
# any other does: where standard output stands, and nowhere else.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name               needs               body
large_file.append    large_file          far_out append
large_file.offset    large_file,python3  far_out offset
'

# far_out append|offset: standard output a sparse file of 3 GiB whose last
# 1000 bytes were written, opened for appending (>>), or for reading and
# writing (1<>) with its offset 1000 bytes short of the end, both past
# what a 32-bit off_t holds. The table lands at the end, or at that
# offset over the bytes there, and the rest is as it was: the file's
# size, and its last bytes, tell. The sizes lie past what some shells'
# arithmetic holds, so awk adds them.
far_out() {
	plain_table
	head -c 1000 /dev/zero | tr '\0' e >"$tmp/earlier"
	truncate -s 3221224472 "$tmp/out" && cat "$tmp/earlier" >>"$tmp/out" ||
		fail "cannot make a sparse file of 3 GiB"
	if [ "$1" = append ]; then
		given="standard output a file of 3 GiB opened for appending"
		in_scratch "$heun" >>"$tmp/out" 2>"$tmp/err"
		status=$?
		cat "$tmp/earlier" "$tmp/plain" >"$tmp/want"
		fo_size=$(awk -v n="$(wc -c <"$tmp/plain")" 'BEGIN { printf "%.0f\n", 3221225472 + n }')
	else
		given="standard output a file of 3 GiB opened for reading and writing, at offset 3221224472"
		spawn --seek 3221224472 "$tmp/report" "$heun" 1<>"$tmp/out" 2>"$tmp/err"
		{ cat "$tmp/plain" && tail -c "+$(($(wc -c <"$tmp/plain") + 1))" "$tmp/earlier"; } >"$tmp/want"
		fo_size=3221225472
	fi
	exited_clean
	[ "$(wc -c <"$tmp/out" | tr -d ' ')" = "$fo_size" ] ||
		fail "the file holds $(wc -c <"$tmp/out" | tr -d ' ') bytes, expected $fo_size"
	tail -c "$(wc -c <"$tmp/want")" "$tmp/out" >"$tmp/tail"
	cmp -s "$tmp/want" "$tmp/tail" ||
		fail "the file does not end in what it held and the table, as expected; its end:" "$(od -c "$tmp/tail")"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
