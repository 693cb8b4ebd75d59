#!/bin/sh
# Black-box checks of heun, one case per run:
#
#	sh tests/run.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]
#
# The cases are the arms of the case statement at the end; CMake reads their
# names from there and registers each, so a case written here runs
# (tests/CMakeLists.txt says how an arm may be written). STRERROR is
# tests/strerror.cpp built as heun is: it gives the words of heun's own C
# library for an errno. With an EMULATOR (a cross build's), both programs run
# through it. Exit status 0 passes, 1 fails, 77 skips a case the machine
# cannot run; with HEUN_TESTS_STRICT set to a non-empty value, as CI sets it,
# a case that cannot run fails. HEUN_TEST_SHELL names the shell, with its
# options, that runs this script (sh if unset), for the cases that start a
# shell of their own. HEUN_TEST_WINDOWS, when set, says that heun is built
# for Windows, whose C library writes each newline as CR LF. expected.txt holds the table heun must print, byte for
# byte; derive.py produced it in exact rational arithmetic, not from heun's
# own output. Only the table case holds heun to it: a case about what else
# might change the table compares with a plain run of the same heun, so
# that a wrong digit fails where it lies.

if [ $# -lt 3 ]; then
	echo "usage: sh tests/run.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]" >&2
	exit 2
fi
name=$1
heun=$2
strerror=$3
shift 3
case $heun in /*) ;; *) heun=$(pwd)/$heun ;; esac
case $strerror in /*) ;; *) strerror=$(pwd)/$strerror ;; esac
# Some awks, and other tools, read and print numbers in the caller's locale;
# the cases compare bytes, so they speak C. invocation.comma_locale gives heun another
# locale, and what the README and heun(1) show runs in the caller's, through
# in_user_locale.
user_lc_all=${LC_ALL-} user_lc_all_set=${LC_ALL+set}
LC_ALL=C
export LC_ALL
# CDPATH would make cd print the directory it found, into $here.
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
expected=$here/expected.txt
test_shell=${HEUN_TEST_SHELL:-sh}
windows=${HEUN_TEST_WINDOWS-}
tmp=$(mktemp -d) || exit 1
bin=
trap 'rm -rf "$tmp" ${bin:+"$bin"}' EXIT

# quote WORD: WORD quoted for the shell.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# Through an emulator, each program is a script of that name that runs it
# there, so that every case, PATH included, runs it as it runs a native one.
# The scripts are made beside heun, in the build tree: a temporary directory
# may be mounted noexec, as hardened systems mount /tmp.
if [ $# -gt 0 ]; then
	emulator=
	for a; do
		emulator="$emulator $(quote "$a")"
	done
	wrap() {
		printf '#!/bin/sh\nexec%s %s "$@"\n' "$emulator" "$(quote "$2")" >"$bin/$1" &&
			chmod +x "$bin/$1"
	}
	bin=$(mktemp -d "$(dirname -- "$heun")/run.XXXXXX") || exit 1
	wrap heun "$heun" && wrap strerror "$strerror" || exit 1
	heun=$bin/heun strerror=$bin/strerror
fi

# given, when set, says what the case gave heun, for the message of a
# failure.
given=
# detail [DETAIL]: DETAIL, if any, indented on the lines below a verdict.
detail() {
	[ -z "${1-}" ] || printf '%s\n' "$1" | sed 's/^/    /'
}

# fail WHY [DETAIL]: the case fails, saying why on its first line, and
# showing DETAIL below it.
fail() {
	printf 'FAIL %s: %s%s\n' "$name" "${given:+$given: }" "$1"
	detail "${2-}"
	exit 1
}

skip() {
	if [ -n "${HEUN_TESTS_STRICT-}" ]; then
		fail "cannot run here: $1" "${2-}"
	fi
	printf 'SKIP %s: %s\n' "$name" "$1"
	detail "${2-}"
	exit 77
}

# said FILE: what FILE holds, to show in a failure, or that it is empty.
said() {
	if [ -s "$1" ]; then
		cat "$1"
	else
		echo "(nothing)"
	fi
}

# in_user_locale CMD...: run CMD in the caller's own locale.
in_user_locale() (
	if [ -n "$user_lc_all_set" ]; then
		LC_ALL=$user_lc_all
	else
		unset LC_ALL
	fi
	"$@"
)

# heun runs in directories of its own, as its working directory, HOME and
# TMPDIR, which invocation.no_files holds to be as empty after it as before.
mkdir "$tmp/cwd" "$tmp/home" "$tmp/tmpdir" || exit 1
# Wine keeps files of its own in TMPDIR, and under another HOME starts
# itself anew, so on Windows heun keeps the caller's.
in_scratch() (
	cd "$tmp/cwd" || exit 1
	[ -n "$windows" ] || export HOME="$tmp/home" TMPDIR="$tmp/tmpdir"
	exec "$@"
)
left_nothing() {
	for d in cwd home tmpdir; do
		[ -z "$(ls -A "$tmp/$d")" ] || fail "left files behind in the directory given as its $d" "$(ls -A "$tmp/$d")"
	done
}

# run CMD...: run in scratch, with stdout and stderr captured, keeping the
# exit status.
run() {
	in_scratch "$@" >"$tmp/out" 2>"$tmp/err"
	status=$?
}

# plain: heun's table from a plain run, in $tmp/plain, for the cases that
# judge what else might change it. That the plain table is right is the
# table case's to say.
plain() {
	"$heun" </dev/null >"$tmp/plain" 2>"$tmp/plain.err"
	s=$?
	[ "$s" -eq 0 ] && [ ! -s "$tmp/plain.err" ] ||
		fail "a plain run of heun fails, with status $s; standard error:" "$(said "$tmp/plain.err")"
}

# awk_to FILE ARG...: run awk ARG... into FILE. awk's own failure (a program
# or a file it cannot read: status 2 or more, or anything on standard error)
# fails the case as awk's; a program's own verdict, exit status 1, is left
# to the caller in awk_status.
awk_to() {
	into=$1
	shift
	awk "$@" >"$into" 2>"$tmp/awk.err"
	awk_status=$?
	[ "$awk_status" -le 1 ] && [ ! -s "$tmp/awk.err" ] ||
		fail "awk failed, with status $awk_status:" "$(said "$tmp/awk.err")"
}

# awk_finds WHAT ARG...: run awk ARG..., a program that prints what it finds
# wrong and exits 1, and fail with WHAT and its findings.
awk_finds() {
	what=$1
	shift
	awk_to "$tmp/found" "$@"
	[ "$awk_status" -eq 0 ] || fail "$what:" "$(said "$tmp/found")"
}

# crlf FILE: FILE as a terminal, or Windows' text mode, writes it, each
# newline as CR LF.
crlf() {
	awk 'BEGIN { ORS = "" } NR > 1 { print "\r\n" } { print }' "$1"
	[ "$(tail -c 1 "$1" | od -An -tx1)" != " 0a" ] || printf '\r\n'
}

# to_lf FILE: on Windows, FILE with each CR LF taken back to the newline
# that the program printed; the table case alone holds the CRs to be that.
to_lf() {
	[ -n "$windows" ] || return 0
	tr -d '\r' <"$1" >"$tmp/lf" && mv "$tmp/lf" "$1" || fail "cannot take the CRs out of $1"
}

# spawn ARG...: run tests/spawn.py ARG..., which puts heun where the shell
# cannot and reports how it ended, into status: an exit status, the name of
# the signal that ended it (SIGPIPE), or timeout.
spawn() {
	command -v python3 >/dev/null 2>&1 || skip "python3 not found"
	rm -f "$tmp/report"
	python3 "$here/spawn.py" "$@" 3>&-
	s=$?
	[ -s "$tmp/report" ] || fail "tests/spawn.py failed, with status $s"
	status=$(sed -n 's/^ended exit //p; s/^ended signal /SIG/p; s/^ended timeout$/timeout/p' "$tmp/report")
}

# The calls that move data to a file, a pipe or a terminal: a C library
# writes standard output with write(2) (glibc) or writev(2) (musl), and a
# program may copy its table there with sendfile(2) or splice(2) as well.
# strace's -P traces only the calls on the path given, through whichever
# descriptor; a ? leaves out a call this processor lacks.
moves=write,writev,pwrite64,pwritev,pwritev2,sendfile,?sendfile64,splice,vmsplice,copy_file_range
is_move="^($(printf '%s' "$moves" | tr -d '?' | tr , '|'))[(]"

# need_strace: skip unless strace can trace and inject faults here.
need_strace() {
	command -v strace >/dev/null 2>&1 || skip "strace not found"
	# The probe writes, so its trace shows whether the fault really was
	# injected, and not only that strace could start.
	strace -o "$tmp/probe" -e "trace=$moves" -e "inject=$moves:error=EIO:when=1" \
		echo probe >/dev/null 2>&1
	grep -q 'INJECTED' "$tmp/probe" 2>/dev/null || skip "strace cannot trace and inject faults here"
	# A sanitized build's leak checker refuses to run under a tracer.
	ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
	export ASAN_OPTIONS
}

# on_terminal OUT TRACE ERR STRACE-ARG...: run heun under strace -o TRACE
# STRACE-ARG..., traced only on the terminal, in a terminal of its own,
# which is its standard input, output and error, or, where ERR is not -, a
# file ERR for its standard error; what the terminal shows goes to OUT.
on_terminal() {
	out=$1 trace=$2 err=$3
	shift 3
	spawn --out pty "$tmp/report" $test_shell -c '
		trace=$1 err=$2 heun=$3
		shift 3
		[ "$err" = - ] || exec 2>"$err"
		exec strace -o "$trace" -P "$(tty)" "$@" "$heun"' \
		sh "$trace" "$err" "$heun" "$@" >"$out" 2>"$tmp/spawn.err"
}

# exited_clean: the run ended with status 0 and wrote nothing to stderr.
exited_clean() {
	[ "$status" = 0 ] || fail "exit status $status, expected 0; standard error:" "$(said "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "wrote to standard error:" "$(cat "$tmp/err")"
}

# same_table: the table, and nothing else, exactly as derived; on Windows
# with each newline written as CR LF, and no other CR.
same_table() {
	exited_clean
	if [ -n "$windows" ]; then
		cp "$tmp/out" "$tmp/text"
		to_lf "$tmp/out"
		crlf "$tmp/out" >"$tmp/want"
		cmp -s "$tmp/want" "$tmp/text" ||
			fail "the output is not Windows' text, each newline CR LF and no other CR:" "$(od -c "$tmp/text")"
	fi
	cmp -s "$expected" "$tmp/out" || fail "the table differs from tests/expected.txt:" \
		"$(diff "$expected" "$tmp/out")"
}

# same_as_plain: a clean run, which printed what a plain run prints.
same_as_plain() {
	exited_clean
	cmp -s "$tmp/plain" "$tmp/out" || fail "the output differs from a plain run's:" \
		"$(diff "$tmp/plain" "$tmp/out")"
}

# reports_error ERRNO: the run lost the table and said so in one line, in
# the words heun's C library has for ERRNO.
reports_error() {
	[ "$status" = 1 ] || fail "exit status $status, expected 1; standard error:" "$(said "$tmp/err")"
	reason=$("$strerror" "$1" | tr -d '\r') && [ -n "$reason" ] || fail "strerror $1 failed"
	printf 'heun: write error: %s\n' "$reason" >"$tmp/want"
	if [ -n "$windows" ]; then
		crlf "$tmp/want" >"$tmp/want.crlf" && mv "$tmp/want.crlf" "$tmp/want"
	fi
	cmp -s "$tmp/want" "$tmp/err" || fail "standard error is not the message for $1:" "$(said "$tmp/err")"
}

# killed_by SIGNAL: the run was ended by SIGNAL (PIPE, XFSZ), as its wait
# status tells, and wrote nothing to stderr.
killed_by() {
	[ "$status" = "SIG$1" ] || fail "ended by exit status $status, expected an end by SIG$1"
	[ ! -s "$tmp/err" ] || fail "wrote to standard error:" "$(cat "$tmp/err")"
}

# kept_then_start EARLIER ADDED: the output file holds the EARLIER bytes
# as they were, and after them at most ADDED bytes, the start of the table.
kept_then_start() {
	n=$(wc -c <"$1")
	head -c "$n" "$tmp/out" | cmp -s "$1" - || fail "the bytes the file held before heun are changed"
	tail -c "+$((n + 1))" "$tmp/out" >"$tmp/added"
	size=$(wc -c <"$tmp/added")
	[ "$size" -le "$2" ] || fail "added $size bytes, past the $2 the limit allows"
	head -c "$size" "$tmp/plain" | cmp -s - "$tmp/added" ||
		fail "the $size bytes added are not the start of the table:" "$(od -c "$tmp/added")"
}

# one_move: the trace of the calls that move data, taken with -P, shows one
# call, which took the whole table.
one_move() {
	grep -E "$is_move" "$tmp/trace" >"$tmp/moves"
	[ "$(wc -l <"$tmp/moves")" -eq 1 ] || fail "the table left in these calls, not in one:" "$(said "$tmp/moves")"
	size=$(wc -c <"$tmp/plain")
	grep -q " = $size\$" "$tmp/moves" || fail "the one call did not take the whole table:" "$(cat "$tmp/moves")"
}

# shown WHERE FROM: the lines WHERE shows, in want, are those FROM gives now,
# in got.
shown() {
	[ -s "$tmp/want" ] || fail "found nothing to compare in $1"
	cmp -s "$tmp/want" "$tmp/got" || fail "$1 is not what $2 gives now:" \
		"$(diff "$tmp/want" "$tmp/got")"
}

case $name in
table)
	run "$heun"
	same_table
	;;
format)
	# The layout on its own, so that a wrong fixture cannot hide a wrong
	# layout: a leading newline, no trailing one, and ten records of
	# " y(X) = Y" whose abscissas step by 0.1 and whose values increase.
	run "$heun"
	to_lf "$tmp/out"
	[ "$(head -c 1 "$tmp/out" | od -An -tx1)" = " 0a" ] || fail "does not start with a newline"
	[ "$(tail -c 1 "$tmp/out" | od -An -tx1)" = " 0a" ] && fail "ends with a newline"
	d6='[0-9][0-9][0-9][0-9][0-9][0-9]'
	awk_finds "the layout is not the table's" -v rec="^ y[(][0-9][.]$d6[)] = [0-9][.]$d6\$" '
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
	;;
accuracy)
	run "$heun"
	to_lf "$tmp/out"
	awk_finds "records stray from the exact solution" -f "$here/accuracy.awk" "$tmp/out"
	;;

# Nothing the program is given, and nothing around it, changes what it
# prints, and it leaves no file behind.
invocation.args)
	plain
	run "$heun" one two three
	same_as_plain
	;;
invocation.odd_args)
	plain
	# A long argument, within what Windows takes on a command line, 32767.
	long=100000
	[ -z "$windows" ] || long=30000
	run "$heun" "" "$(head -c "$long" /dev/zero | tr '\0' x)" --help -v -- -
	same_as_plain
	;;
invocation.help | invocation.version | invocation.short_options | invocation.numbers | invocation.dashes | invocation.output_options)
	# One run a line, the words of each as a user types them: where a
	# program with options would answer, take a number for its step or
	# its end, or write to a file.
	case $name in
	*.help) runs=--help ;;
	*.version) runs=--version ;;
	*.short_options) runs='-h
-V
-v' ;;
	*.numbers) runs='0.05
1
-1
1e-3' ;;
	*.dashes) runs='-
--' ;;
	*.output_options) runs='-o FILE
--output=FILE
-n 5' ;;
	esac
	plain
	IFS='
'
	for words in $runs; do
		IFS=' '
		given="heun $words"
		run "$heun" $words
		same_as_plain
		[ ! -e "$tmp/cwd/FILE" ] || fail "made FILE"
	done
	;;
invocation.no_files)
	run "$heun"
	left_nothing
	;;
invocation.empty_env)
	plain
	run env -i "$heun"
	same_as_plain
	;;
invocation.stderr_closed | invocation.stderr_full)
	# The table is written, so that is a success, whatever becomes of
	# standard error.
	[ -w /dev/full ] || skip "no /dev/full"
	plain
	if [ "$name" = invocation.stderr_closed ]; then
		in_scratch "$heun" >"$tmp/out" 2>&-
	else
		in_scratch "$heun" >"$tmp/out" 2>/dev/full
	fi
	status=$?
	: >"$tmp/err"
	same_as_plain
	;;
invocation.stdin_empty)
	plain
	run "$heun" </dev/null
	same_as_plain
	;;
invocation.stdin_random)
	plain
	head -c 65536 /dev/urandom >"$tmp/in"
	run "$heun" <"$tmp/in"
	same_as_plain
	;;
invocation.stdin_closed)
	plain
	run "$heun" <&-
	same_as_plain
	;;
invocation.stdin_silent)
	# A FIFO held open for writing by this shell, which never writes: a
	# program that read standard input would wait on it until the timeout.
	command -v timeout >/dev/null 2>&1 || skip "timeout not found"
	plain
	mkfifo "$tmp/fifo" || fail "mkfifo failed"
	exec 3<>"$tmp/fifo"
	run timeout 10 "$heun" <&3
	exec 3<&-
	same_as_plain
	;;
invocation.stdin_kept)
	# Input that is there to be read, in a file and in a pipe, is all
	# still there for the next reader: heun reads none of it, not even
	# what it could take without waiting.
	plain
	awk_to "$tmp/in" 'BEGIN { for (i = 1; i <= 100; i++) printf "line %d for the next reader\n", i }'
	mkfifo "$tmp/fifo" || fail "mkfifo failed"
	for arg in "" -; do
		for how in file pipe; do
			given="heun${arg:+ $arg}, standard input a $how"
			if [ "$how" = file ]; then
				exec 5<"$tmp/in"
			else
				# Written whole into the pipe, which then has no writer
				# left, so the next reader reads it all and its end.
				exec 3<>"$tmp/fifo"
				cat "$tmp/in" >&3
				exec 5<"$tmp/fifo" 3>&-
			fi
			{
				in_scratch "$heun" $arg >"$tmp/out" 2>"$tmp/err"
				status=$?
				cat >"$tmp/rest"
			} <&5
			exec 5<&-
			same_as_plain
			cmp -s "$tmp/in" "$tmp/rest" ||
				fail "the next reader finds $(wc -c <"$tmp/rest") of the $(wc -c <"$tmp/in") bytes there were"
		done
	done
	;;
invocation.comma_locale)
	# A locale whose decimal separator is a comma must not reach the table:
	# an installed one if there is one, else one built here from the locale
	# sources, which minimal systems leave out. LOCPATH is a list split at
	# colons, so a built one is named relative to heun's directory, whatever
	# the path of the scratch directory holds.
	command -v locale >/dev/null 2>&1 || skip "locale not found"
	comma() { [ "$(cd "$tmp/cwd" && LOCPATH=$1 LC_ALL=$2 locale decimal_point 2>/dev/null)" = , ]; }
	locpath= loc=
	for l in $(locale -a 2>/dev/null); do
		comma "" "$l" && loc=$l && break
	done
	if [ -z "$loc" ] && command -v localedef >/dev/null 2>&1; then
		# localedef may warn and still build, or fail for want of sources;
		# whether the result has a decimal comma is what counts.
		mkdir "$tmp/locales"
		localedef -i de_DE -f UTF-8 "$tmp/locales/de_DE.UTF-8" >"$tmp/localedef.log" 2>&1
		comma ../locales de_DE.UTF-8 && locpath=../locales loc=de_DE.UTF-8
	fi
	[ -n "$loc" ] || skip "no locale with a decimal comma installed or buildable here$(
		[ -s "$tmp/localedef.log" ] && printf ' (localedef: %s)' "$(head -n 1 "$tmp/localedef.log")")"
	plain
	run env LOCPATH="$locpath" LANG="$loc" LC_ALL="$loc" "$heun"
	same_as_plain
	;;

# The run most users make: heun in a terminal, of 80 columns by 24 rows,
# which is its standard input, output and error, with nothing typed. It
# ends by itself, the terminal shows the table and nothing else, and its
# modes are as they were.
terminal.interactive)
	plain
	spawn --out pty "$tmp/report" "$heun" >"$tmp/got" 2>"$tmp/err"
	[ "$status" != timeout ] || fail "still running 10 s after it started, with nothing typed"
	exited_clean
	crlf "$tmp/plain" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/got" || fail "the terminal shows other than the table:" "$(od -c "$tmp/got")"
	grep -qx 'modes same' "$tmp/report" || fail "the terminal's modes are not as they were before heun"
	;;

# What was in the output file before heun, and what comes after, stays as
# it was; the file keeps the mode the shell gave it and its open file its
# status flags, for the next writer.
output.around)
	plain
	{
		echo header
		in_scratch "$heun" 2>"$tmp/err"
		status=$?
		echo trailer
	} >"$tmp/out"
	exited_clean
	{ echo header && cat "$tmp/plain" && echo trailer; } >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/out" || fail "{ echo header; heun; echo trailer; } is not those three:" \
		"$(od -c "$tmp/out")"
	echo "earlier bytes" >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	given="heun >>file"
	in_scratch "$heun" >>"$tmp/out" 2>"$tmp/err"
	status=$?
	exited_clean
	kept_then_start "$tmp/earlier" "$(wc -c <"$tmp/plain")"
	[ "$size" -eq "$(wc -c <"$tmp/plain")" ] || fail "appended only $size bytes of the table"
	;;
output.mode)
	# A new file under umask 022 and 077, and a file of mode 640 written
	# over: each keeps the mode a file the shell makes or has there has.
	for how in 022 077 640; do
		rm -f "$tmp/out" "$tmp/ref"
		if [ "$how" = 640 ]; then
			: >"$tmp/out" && chmod 640 "$tmp/out" && cp -p "$tmp/out" "$tmp/ref" || fail "cannot make a file of mode 640"
			given="heun >file, the file of mode 640"
			in_scratch "$heun" >"$tmp/out" 2>"$tmp/err"
			status=$?
		else
			(umask "$how" && : >"$tmp/ref")
			given="heun >file under umask $how"
			(umask "$how" && in_scratch "$heun" >"$tmp/out" 2>"$tmp/err")
			status=$?
		fi
		exited_clean
		got=$(ls -ln "$tmp/out" | cut -c 1-10) want=$(ls -ln "$tmp/ref" | cut -c 1-10)
		[ "$got" = "$want" ] || fail "the file's mode is $got, where the shell gave it $want"
	done
	;;
output.flags)
	# Appended to, with O_APPEND, and with O_NONBLOCK as well.
	plain
	for how in "" --nonblock; do
		given="heun >>file${how:+, O_NONBLOCK set}"
		: >"$tmp/out"
		spawn $how "$tmp/report" "$heun" >>"$tmp/out" 2>"$tmp/err"
		same_as_plain
		flags=$(sed -n 's/^flags //p' "$tmp/report")
		[ "${flags% *}" = "${flags#* }" ] ||
			fail "the open file's status flags were ${flags% *} before heun and ${flags#* } after"
	done
	;;
output.slow_reader)
	# A pipe already full, whose reader waits a second before it reads:
	# heun's write waits too, and the whole table arrives.
	plain
	spawn --out full-pipe "$tmp/report" "$heun" >"$tmp/out" 2>"$tmp/err"
	grep -qx 'fill intact' "$tmp/report" || fail "what filled the pipe did not reach the reader intact"
	same_as_plain
	;;

# A table that could not be written is a failure, with the system's reason.
write_error.dev_full)
	[ -w /dev/full ] || skip "no /dev/full"
	in_scratch "$heun" >/dev/full 2>"$tmp/err"
	status=$?
	reports_error ENOSPC
	;;
write_error.closed_stdout)
	in_scratch "$heun" >&- 2>"$tmp/err"
	status=$?
	reports_error EBADF
	;;
write_error.disk_full_partial)
	# A file system that fills up after 100 bytes of the table, appended
	# to a file that held earlier bytes: a small tmpfs, in a mount
	# namespace of the case's own. The file ends 100 bytes short of a
	# page, and every other page is taken.
	command -v unshare >/dev/null 2>&1 || skip "unshare not found"
	unshare -m true 2>/dev/null || skip "no mount namespace here (it needs root), for a small file system"
	plain
	page=$(getconf PAGESIZE 2>/dev/null) || page=4096
	head -c "$((page - 100))" /dev/zero | tr '\0' e >"$tmp/earlier"
	mkdir "$tmp/small"
	unshare -m $test_shell -c '
		small=$1 tmp=$2 heun=$3 page=$4
		mount -t tmpfs -o size=$((page * 16)) tmpfs "$small" || exit 2
		cp "$tmp/earlier" "$small/out" || exit 2
		cat /dev/zero >"$small/fill" 2>/dev/null
		cd "$tmp/cwd" && "$heun" >>"$small/out" 2>"$tmp/err"
		echo $? >"$tmp/status"
		cp "$small/out" "$tmp/out"' sh "$tmp/small" "$tmp" "$heun" "$page" ||
		fail "could not make a small file system and fill it"
	status=$(cat "$tmp/status")
	kept_then_start "$tmp/earlier" 100
	reports_error ENOSPC
	;;

# A file-size limit, for heun alone: SIGXFSZ ends heun silently, as it ends
# any program, and with SIGXFSZ ignored the write fails with EFBIG. heun
# appends to a file of 1000 bytes, and meets the limit at once or, in the
# _partial cases, after 100 bytes of the table: a write that took only
# part is not a success.
write_error.file_size | write_error.sigxfsz | write_error.file_size_partial | write_error.sigxfsz_partial)
	plain
	head -c 1000 /dev/zero | tr '\0' e >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	case $name in
	*_partial) room=100 ;;
	*) room=0 ;;
	esac
	case $name in
	*file_size*) ignore=--ignore ;;
	*) ignore= ;;
	esac
	spawn $ignore --fsize "$((1000 + room))" "$tmp/report" "$heun" >>"$tmp/out" 2>"$tmp/err"
	kept_then_start "$tmp/earlier" "$room"
	case $name in
	*file_size*) reports_error EFBIG ;;
	*) killed_by XFSZ ;;
	esac
	;;

# A reader that has gone away, of a pipe or a socket: at its default,
# SIGPIPE ends heun silently, as it does a filter; ignored, heun sees EPIPE
# and says so. The socket case tries both.
write_error.broken_pipe | write_error.sigpipe | write_error.socket)
	case $name in
	*.socket) out=closed-socket ;;
	*) out=closed-pipe ;;
	esac
	if [ "$name" != write_error.sigpipe ]; then
		given="SIGPIPE ignored"
		spawn --ignore --out "$out" "$tmp/report" "$heun" 2>"$tmp/err"
		reports_error EPIPE
	fi
	if [ "$name" != write_error.broken_pipe ]; then
		given="SIGPIPE at its default"
		spawn --out "$out" "$tmp/report" "$heun" 2>"$tmp/err"
		killed_by PIPE
	fi
	;;

# The terminal hangs up: every write to it fails, whatever call makes it.
# heun's standard error is a file. Unless the table reached the terminal
# all the same, heun must say that it did not.
write_error.terminal)
	need_strace
	plain
	on_terminal "$tmp/got" "$tmp/trace" "$tmp/err" -e "trace=$moves" -e "inject=$moves:error=EIO"
	grep -q '(INJECTED)$' "$tmp/trace" ||
		skip "strace failed no write to the terminal; the trace:" "$(said "$tmp/trace")"
	crlf "$tmp/plain" >"$tmp/want"
	if cmp -s "$tmp/want" "$tmp/got"; then
		exited_clean
	else
		reports_error EIO
	fi
	;;

# The table leaves in one call, so a reader never sees part of it; on a
# terminal too, where a C library's default buffering writes line by line.
single_write.file | single_write.pipe | single_write.terminal)
	need_strace
	plain
	case $name in
	*.file)
		run strace -o "$tmp/trace" -P "$tmp/out" -e "trace=$moves" "$heun"
		;;
	*.pipe)
		mkfifo "$tmp/fifo" || fail "mkfifo failed"
		cat "$tmp/fifo" >"$tmp/out" &
		reader=$!
		in_scratch strace -o "$tmp/trace" -P "$tmp/fifo" -e "trace=$moves" "$heun" >"$tmp/fifo" 2>"$tmp/err"
		status=$?
		wait "$reader"
		;;
	*.terminal)
		on_terminal "$tmp/shown" "$tmp/trace" - -e "trace=$moves"
		: >"$tmp/err"
		crlf "$tmp/plain" >"$tmp/want"
		cmp -s "$tmp/want" "$tmp/shown" ||
			fail "the terminal shows other than the table:" "$(od -c "$tmp/shown")"
		cp "$tmp/plain" "$tmp/out"
		;;
	esac
	same_as_plain
	one_move
	;;
write_error.close)
	# Some file systems report a lost write only when the file is closed;
	# heun closes standard output, on whichever descriptor, and the last
	# close of that file fails. Only calls on the output file are traced
	# and failed (-P), whatever ran before heun in the process (an
	# emulator, env).
	need_strace
	run strace -o "$tmp/trace" -P "$tmp/out" -e trace=close "$heun"
	exited_clean
	closes=$(grep -c '^close(' "$tmp/trace")
	[ "$closes" -gt 0 ] || fail "standard output is never closed, so a failed close goes unseen"
	run strace -o "$tmp/trace" -P "$tmp/out" -e trace=close -e inject=close:error=EIO:when="$closes" "$heun"
	[ "$(grep '^close(' "$tmp/trace" | tail -n 1 | grep -c '(INJECTED)$')" -eq 1 ] ||
		skip "strace did not fail the last close of standard output; the trace:" "$(said "$tmp/trace")"
	reports_error EIO
	;;

# What the README and the manual page show is what heun does now.
readme.table)
	# The README's first code block is the output itself.
	run "$heun"
	to_lf "$tmp/out"
	printf '\n' | cat "$tmp/out" - >"$tmp/got"
	awk_to "$tmp/want" '/^```/ { if (inside) exit; inside = 1; next } inside' "$here/../README.md"
	shown "the README's output" heun
	;;
readme.accuracy)
	# The README's own command, typed in the caller's locale, in a tree
	# where ./build/heun is this heun.
	awk_to "$tmp/cmd" '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on && index($0, "tests/accuracy.awk")' \
		"$here/../README.md"
	cmd=$(cat "$tmp/cmd")
	[ -n "$cmd" ] || fail "the README shows no command that runs tests/accuracy.awk"
	mkdir -p "$tmp/tree/build" && ln -s "$heun" "$tmp/tree/build/heun" &&
		ln -s "$here" "$tmp/tree/tests" || fail "cannot lay out a tree for the command"
	(cd "$tmp/tree" && in_user_locale $test_shell -c "$cmd") >"$tmp/got" 2>"$tmp/err" ||
		fail "the README's command failed: $cmd; what it printed, then its standard error:" \
			"$(said "$tmp/got")
$(said "$tmp/err")"
	awk_to "$tmp/want" '/^[|] x [|]/ { inside = 1 } inside && !/^[|]/ { exit } inside' \
		"$here/../README.md"
	shown "the README's accuracy table" "$cmd"
	;;
manual.examples)
	# Each "$ command" line of EXAMPLES, run with this heun first on PATH,
	# prints the lines that follow it up to the next command or .EE. PATH
	# gets a directory of its own, named relative to the directory the
	# example runs in, since PATH is split at colons and the path of that
	# directory may hold one.
	awk_to "$tmp/count" -v dir="$tmp" '
		function plain(s) {
			gsub(/\\f[BIRP]/, "", s); gsub(/\\-/, "-", s)
			gsub(/\\[(]aq/, "\047", s); gsub(/\\[(]dq/, "\"", s); gsub(/\\e/, "\\", s)
			return s
		}
		/^[.]SH/ { examples = $2 == "EXAMPLES"; next }
		!examples { next }
		/^[.]EX/ { ex = 1; cur = 0; next }
		/^[.]EE/ { ex = 0; next }
		ex && /^[$] / { cur = ++n; print plain(substr($0, 3)) >(dir "/cmd" n); printf "" >(dir "/want" n); next }
		ex && cur { print plain($0) >(dir "/want" n) }
		END { print n + 0 }' "$here/../heun.1"
	count=$(cat "$tmp/count")
	[ "$count" -gt 0 ] || fail "no examples found in heun.1"
	# On Windows, the tools in an example read heun's CR LF as a newline, as
	# a reader in Windows' text mode does.
	mkdir "$tmp/path" || fail "cannot make a directory for PATH"
	if [ -n "$windows" ]; then
		printf '#!/bin/sh\n%s "$@" | tr -d %s\n' "$(quote "$heun")" "'\\r'" >"$tmp/path/heun" &&
			chmod +x "$tmp/path/heun"
	else
		ln -s "$heun" "$tmp/path/heun"
	fi || fail "cannot put heun in a directory for PATH"
	i=1
	while [ "$i" -le "$count" ]; do
		(cd "$tmp" && PATH=path:$PATH in_user_locale $test_shell -c "$(cat "$tmp/cmd$i")") >"$tmp/got" 2>"$tmp/err" ||
			fail "example failed: $(cat "$tmp/cmd$i"); standard error:" "$(said "$tmp/err")"
		to_lf "$tmp/got"
		# The page shows whole lines, so a last line left open is closed.
		[ ! -s "$tmp/got" ] || [ "$(tail -c 1 "$tmp/got" | od -An -tx1)" = " 0a" ] ||
			printf '\n' >>"$tmp/got"
		mv "$tmp/want$i" "$tmp/want"
		shown "what heun(1) shows" "$(cat "$tmp/cmd$i")"
		i=$((i + 1))
	done
	;;
readme.counts)
	# The number of cases the README states is the number CTest registered.
	[ -n "${HEUN_TEST_CASES-}" ] || skip "HEUN_TEST_CASES is not set: CTest sets it to the number of cases"
	awk_to "$tmp/prose" '{ printf "%s ", $0 }' "$here/../README.md"
	stated=$(sed -n 's/.* [0-9][0-9]* of the \([0-9][0-9]*\) cases skip.*/\1/p' "$tmp/prose")
	[ "$stated" = "$HEUN_TEST_CASES" ] ||
		fail "the README says there are ${stated:-(it says nothing: N of the M cases skip)} cases, where CTest registered $HEUN_TEST_CASES"
	;;
readme.figures)
	# Each figure the README's prose states about the error, in the words
	# around it, is the one accuracy.awk derives from the solution and the
	# method: found there, in a paragraph, and not in a table, a code block
	# or an image's text that repeats it.
	awk_to "$tmp/figures" -v readme=1 -f "$here/accuracy.awk" </dev/null
	[ -s "$tmp/figures" ] || fail "accuracy.awk gave no figures"
	awk_to "$tmp/prose" '/^```/ { code = !code; print ""; next }
		code || /^    / || /^[|]/ || substr($0, 1, 2) == "![" || $0 == "" { print ""; next }
		{ printf "%s ", $0 }' "$here/../README.md"
	while IFS= read -r words; do
		grep -qF -- "$words" "$tmp/prose" || fail "the README's prose does not say: $words"
	done <"$tmp/figures"
	;;
readme.figure)
	# The figure's comment holds what was drawn: the records, their errors,
	# the solution and the band. Under any gnuplot, a figure drawn from
	# another table or another accuracy.awk is stale. Whether the records
	# stray is the accuracy case's to say.
	run "$heun"
	to_lf "$tmp/out"
	awk_to "$tmp/got" -v plot=1 -f "$here/accuracy.awk" "$tmp/out"
	awk_to "$tmp/want" 'NR == 2 && /^<!-- drawn by .* from$/ { inside = 1; next } /^-->$/ { exit } inside' \
		"$here/../docs/heun.svg"
	shown "what docs/heun.svg was drawn from" "heun | awk -v plot=1 -f tests/accuracy.awk"
	;;
fixture.derived)
	# expected.txt is what the exact derivation gives, not a copy of heun.
	command -v python3 >/dev/null 2>&1 || skip "python3 not found"
	python3 "$here/derive.py" >"$tmp/got" 2>"$tmp/err" || fail "derive.py failed:" "$(said "$tmp/err")"
	cp "$expected" "$tmp/want"
	shown tests/expected.txt tests/derive.py
	# The contributor's guide states the margin derive.py finds, in words
	# of its own: the figure is what must be there.
	margin=$(sed -n 's/^every value lies at least \([^ ]*\) from a rounding boundary$/\1/p' "$tmp/err")
	[ -n "$margin" ] || fail "derive.py reported no margin:" "$(said "$tmp/err")"
	grep -qwF -- "$margin" "$here/../CONTRIBUTING.md" ||
		fail "CONTRIBUTING.md does not state the margin to a rounding boundary, $margin"
	;;

# The manual page renders without a single warning from the formatter.
manual.render)
	command -v groff >/dev/null 2>&1 || skip "groff not found"
	groff -man -ww -z "$here/../heun.1" >"$tmp/out" 2>"$tmp/err" ||
		fail "groff failed:" "$(said "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "groff warns:" "$(cat "$tmp/err")"
	;;
*)
	fail "no such case"
	;;
esac
