#!/bin/sh
# A table that could not be written is a failure, with the system's reason
# in one line; a signal at its default ends heun as it ends any program.
cases='
# name                            needs                                body
write_error.dev_full              dev_full                             lost_to full ENOSPC
write_error.closed_stdout         -                                    lost_to closed EBADF
write_error.disk_full_partial     mount_ns                             disk_fills
write_error.file_size             signals,python3                      file_size_limit 0 ignored
write_error.sigxfsz               signals,python3                      file_size_limit 0 default
write_error.file_size_partial     signals,python3                      file_size_limit 100 ignored
write_error.sigxfsz_partial       signals,python3                      file_size_limit 100 default
write_error.broken_pipe           signals,python3                      reader_gone pipe ignored
write_error.sigpipe               signals,python3                      reader_gone pipe default
write_error.socket                signals,python3                      reader_gone socket ignored default
write_error.pipe_reader_gone      no_sigpipe,python3                   reader_gone_is_error
write_error.terminal              terminal,tracing,strace,python3      terminal_hangs_up
write_error.close                 tracing,strace                       close_fails
'

# lost_to full|closed ERRNO: standard output /dev/full, or closed.
lost_to() {
	if [ "$1" = full ]; then
		in_scratch "$heun" >/dev/full 2>"$tmp/err"
	else
		in_scratch "$heun" >&- 2>"$tmp/err"
	fi
	status=$?
	reports_error "$2"
}

# A file system that fills up after 100 bytes of the table, appended to a
# file that held earlier bytes: a small tmpfs, in a mount namespace of the
# case's own. The file ends 100 bytes short of a page, and every other page
# is taken.
disk_fills() {
	plain_table
	page=$(getconf PAGESIZE 2>/dev/null) || page=4096
	head -c "$((page - 100))" /dev/zero | tr '\0' e >"$tmp/earlier"
	mkdir "$tmp/small"
	# shellcheck disable=SC2086 # the shell and its options
	unshare -m $test_shell -c '
		small=$1 tmp=$2 heun=$3 page=$4
		mount -t tmpfs -o size=$((page * 16)) tmpfs "$small" || exit 2
		cp "$tmp/earlier" "$small/out" || exit 2
		cat /dev/zero >"$small/fill" 2>/dev/null
		cd "$tmp/cwd" && "$heun" >>"$small/out" 2>"$tmp/err" 9>&-
		echo $? >"$tmp/status"
		cp "$small/out" "$tmp/out"' sh "$tmp/small" "$tmp" "$heun" "$page" ||
		fail "could not make a small file system and fill it"
	status=$(cat "$tmp/status")
	kept_then_start "$tmp/earlier" 100
	reports_error ENOSPC
}

# file_size_limit ROOM ignored|default: a file-size limit, for heun alone,
# met after ROOM bytes of the table, appended to a file of 1000 bytes. With
# SIGXFSZ ignored the write fails with EFBIG; at its default SIGXFSZ ends
# heun silently, as it ends any program. A write that took only part is no
# success.
file_size_limit() {
	plain_table
	head -c 1000 /dev/zero | tr '\0' e >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	ignore=
	[ "$2" = default ] || ignore=--ignore
	spawn $ignore --fsize "$((1000 + $1))" "$tmp/report" "$heun" >>"$tmp/out" 2>"$tmp/err"
	kept_then_start "$tmp/earlier" "$1"
	if [ "$2" = default ]; then
		killed_by XFSZ
	else
		reports_error EFBIG
	fi
}

# reader_gone pipe|socket ignored|default...: a reader that has gone away,
# of a pipe or a socket. With SIGPIPE ignored heun sees EPIPE and says so;
# at its default SIGPIPE ends heun silently, as it does a filter.
reader_gone() {
	out=closed-$1
	shift
	for disposition; do
		given="SIGPIPE $disposition"
		if [ "$disposition" = ignored ]; then
			spawn --ignore --out "$out" "$tmp/report" "$heun" 2>"$tmp/err"
			reports_error EPIPE
		else
			spawn --out "$out" "$tmp/report" "$heun" 2>"$tmp/err"
			killed_by PIPE
		fi
	done
}

# Where there is no SIGPIPE, a pipe whose reader has gone is a write error
# like any other.
reader_gone_is_error() {
	spawn --out closed-pipe "$tmp/report" "$heun" 2>"$tmp/err"
	reports_some_error
}

# The terminal hangs up: every write to it fails, whatever call makes it.
# heun's standard error is a file. Unless the table reached the terminal all
# the same, heun must say that it did not.
terminal_hangs_up() {
	plain_table
	on_terminal "$tmp/got" "$tmp/trace" "$tmp/err" -e "trace=$moves" -e "inject=$moves:error=EIO"
	grep -q '(INJECTED)$' "$tmp/trace" ||
		skip "strace failed no write to the terminal; the trace:" "$(said "$tmp/trace")"
	with_crlf "$tmp/plain" >"$tmp/want"
	if cmp -s "$tmp/want" "$tmp/got"; then
		exited_clean
	else
		reports_error EIO
	fi
}

# Some file systems report a lost write only when the file is closed; heun
# closes standard output, on whichever descriptor, and the last close of
# that file fails. Only calls on the output file are traced and failed
# (-P), whatever ran before heun in the process (an emulator, env).
close_fails() {
	run strace -o "$tmp/trace" -P "$tmp/out" -e trace=close "$heun"
	exited_clean
	closes=$(grep -c '^close(' "$tmp/trace")
	[ "$closes" -gt 0 ] || fail "standard output is never closed, so a failed close goes unseen"
	run strace -o "$tmp/trace" -P "$tmp/out" -e trace=close -e inject=close:error=EIO:when="$closes" "$heun"
	[ "$(grep '^close(' "$tmp/trace" | tail -n 1 | grep -c '(INJECTED)$')" -eq 1 ] ||
		skip "strace did not fail the last close of standard output; the trace:" "$(said "$tmp/trace")"
	reports_error EIO
}

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
