# shellcheck shell=sh
# The suite's helpers and its dispatcher. Each topic file in tests/cases/
# sets `cases`, its table, defines the bodies the table names, and sources
# this file last, which then lists the table or runs one case of it:
#
#	sh tests/cases/TOPIC.sh --list
#	sh tests/cases/TOPIC.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]
#	sh tests/lib.sh --packages
#
# A row of the table is a case's name, what it needs (a comma-separated list
# of the needs defined below, or -) and its body: a function of the topic
# file and its arguments, as the shell reads them. --list prints the names
# of the cases this platform has, one a line, for CMake to register, and
# fails, naming it, on whatever is amiss: a name that is not the topic's,
# or given twice; a row without its body, or a body without its row, or
# without a comment saying what it checks; a need that is not defined; a
# word the body does not take, as its comment's first words say.
# --packages prints what CI installs for the needs.
#
# STRERROR is tests/strerror.cpp built as heun is: the words of heun's own C
# library for an errno. With an EMULATOR (a cross build's), both programs
# run through it. A case exits with 0 when it passes, 1 when it fails and 77
# when it skips, for want of one of its needs here; with HEUN_TESTS_STRICT
# set to a non-empty value, as CI sets it, a case that cannot run fails.
# Every verdict is one line, on the case's own output, with its reason.
#
# The environment: HEUN_TEST_SHELL names the shell, with its options, that
# runs the cases (sh if unset), for a case that starts a shell of its own;
# HEUN_TEST_WINDOWS, when set, says that heun is built for Windows, whose C
# library writes each newline as CR LF; HEUN_TEST_EMULATOR, when set, that
# heun runs through an emulator, and HEUN_TEST_SANITIZED that it is built
# with a sanitizer; HEUN_TEST_CASES is the number of the topics' cases
# CTest registered, for readme.counts.
#
# expected.txt holds the table heun must print, byte for byte; derive.py
# produced it in exact rational arithmetic, not from heun's own output. Of
# the topics' cases only the table case holds heun to it: a case about what
# else might change the table compares with a plain run of the same heun.

topic=$0
# tests/, from a topic file in tests/cases/, or from this file run alone.
case $0 in
*lib.sh) here=$(dirname -- "$0") ;;
*) here=$(dirname -- "$0")/.. ;;
esac
here=$(CDPATH='' cd -- "$here" && pwd) || exit 1
test_shell=${HEUN_TEST_SHELL:-sh}
windows=${HEUN_TEST_WINDOWS-}
name=
given=
why=

# Verdicts go to the case's own output as it was when the case began, so
# that a reason is never lost in output the case has redirected.
exec 9>&1

# detail [DETAIL]: DETAIL, if any, indented on the lines below a verdict.
detail() {
	[ -z "${1-}" ] || printf '%s\n' "$1" | sed 's/^/    /' >&9
}

# fail WHY [DETAIL]: the case fails, saying why on its first line, after
# what it gave heun ($given, if set), and showing DETAIL below it.
fail() {
	printf 'FAIL %s: %s%s\n' "$name" "${given:+$given: }" "$1" >&9
	detail "${2-}"
	exit 1
}

# skip WHY [DETAIL]: the case cannot run here, and skips, or under
# HEUN_TESTS_STRICT fails, saying why.
skip() {
	if [ -n "${HEUN_TESTS_STRICT-}" ]; then
		fail "cannot run here: $1" "${2-}"
	fi
	printf 'SKIP %s: %s\n' "$name" "$1" >&9
	detail "${2-}"
	exit 77
}

# The needs, one a row: a need's name; where it is had: on every platform
# (all), on POSIX systems or Windows alone (posix, windows), where heun runs
# as it is, through no emulator (native), or where it carries no sanitizer
# (unsanitized); the Debian package that provides it, where it is a tool
# that a system with only the README's set-up lacks (- where every such
# system has it); what shows that package installed, a command or a path;
# whether a container without CAP_SYS_ADMIN has it; and, to the line's end,
# what it is. A case that relies on a need its platform lacks is not listed
# there, so not registered; run by hand, it skips with the reason. The
# figures the README states about the suite are counted from these rows and
# the topics' tables, and CI installs what the packages column names.
need_table='
# need             platform     package            installed as                              container  what it is
signals            posix        -                  -                                         yes        SIGPIPE, SIGXFSZ and a file-size limit
no_sigpipe         windows      -                  -                                         yes        no SIGPIPE, so a pipe whose reader has gone is a write error like any other
terminal           posix        -                  -                                         yes        a Unix terminal to put heun on
modes              posix        -                  -                                         yes        POSIX file modes and file status flags
sockets            posix        -                  -                                         yes        a socket given as standard output
tracing            posix        -                  -                                         yes        the system calls of heun itself, for strace to trace
own_env            posix        -                  -                                         yes        an environment, a HOME and a TMPDIR for heun alone
console            windows      -                  -                                         yes        a console for heun alone, as a double click gives it
native             native       -                  -                                         yes        heun run as it is, by no emulator that takes files, memory or threads of its own
unsanitized        unsanitized  -                  -                                         yes        heun without the runtime of a sanitizer
python3            all          python3            /usr/bin/python3                          yes        Python 3, which runs tests/spawn.py
strace             all          strace             strace                                    yes        strace, able to trace and inject faults
groff              all          groff-base         groff                                     yes        groff, which renders the manual page
comma_locale       all          locales            /usr/share/i18n/locales/de_DE             yes        a locale with a decimal comma, installed or built
translated_locale  all          locales,libc-l10n  /usr/share/locale/de/LC_MESSAGES/libc.mo  yes        a locale in which the C library speaks another language
timeout            all          -                  -                                         yes        timeout(1)
prlimit            all          -                  -                                         yes        prlimit(1), which sets a limit for heun alone
process_limit      all          -                  -                                         yes        a limit on the processes that binds heun
dev_full           all          -                  -                                         yes        /dev/full, a device that is always full
mount_ns           all          -                  -                                         no         a mount namespace for the case alone
case_count         all          -                  -                                         yes        the number of cases CTest registered
git                all          git                git                                       yes        git, and a source tree that is a checkout of its own
'
# need_row NEED: the row of NEED, or nothing.
need_row() {
	printf '%s\n' "$need_table" | awk -v n="$1" '$1 == n'
}
# packages: the packages the needs name, one a line.
packages() {
	printf '%s\n' "$need_table" | awk 'NF && $1 !~ /^#/ && $3 != "-" { print $3 }' | tr , '\n'
}

# need_NAME succeeds where a case can have NAME here; where it cannot,
# lacks leaves the reason in $why. For a need that is not had everywhere,
# need_NAME is asked only where it is not had, for the reason.
lacks() {
	why=$1
	return 1
}
need_signals() { lacks "Windows has neither SIGPIPE nor SIGXFSZ, nor a file-size limit"; }
need_no_sigpipe() {
	lacks "a POSIX system ends heun by SIGPIPE there, or reports EPIPE with it ignored, as write_error.sigpipe and write_error.broken_pipe hold"
}
need_terminal() { lacks "a Windows console is no Unix terminal"; }
need_modes() { lacks "Windows has no POSIX file modes or file status flags"; }
need_sockets() { lacks "Wine's C runtime cannot write to a socket given as standard output"; }
need_tracing() { lacks "strace would count and fail Wine's calls, not Windows'"; }
need_own_env() { lacks "Wine needs an environment of its own to start, and keeps files of its own in TMPDIR"; }
need_console() {
	lacks "only Windows gives a program a console of its own, which it may find itself alone on; terminal.interactive holds a Unix terminal"
}
# An emulator (qemu-user, Wine) opens files, takes memory and starts
# threads of its own, which a trace or a limit would take for heun's; so
# does a sanitizer's runtime, which reads /proc/self before main, reserves
# terabytes of address space for its shadow memory, and starts a thread to
# look for leaks at the exit.
need_native() {
	lacks "heun runs through an emulator here, whose own files, memory and threads would be taken for heun's"
}
need_unsanitized() {
	lacks "heun is built with a sanitizer, whose runtime reads /proc/self, reserves terabytes of address space and starts a thread of its own"
}

# The tools and the system's parts beyond the README's prerequisites.
have() {
	command -v "$1" >/dev/null 2>&1 || lacks "$1 not found"
}
need_python3() { have python3; }
need_timeout() { have timeout; }
need_groff() { have groff; }
need_prlimit() { have prlimit; }
# A process limit that binds heun. Root is bound by none, so as root heun
# runs as a user of its own, which no other process has, switched to by
# setpriv (util-linux, as prlimit is); the user's id, derived from this
# case's process, is left in $own_user. Any other user is bound by its own
# limit, and runs heun as itself.
need_process_limit() {
	have prlimit || return 1
	own_user=
	[ "$(id -u)" = 0 ] || return 0
	have setpriv || return 1
	own_user=$((2000000000 + $$))
	setpriv --reuid="$own_user" --regid="$own_user" --clear-groups true 2>/dev/null ||
		lacks "root is bound by no process limit, and setpriv cannot make heun a user of its own here (that needs CAP_SETUID and CAP_SETGID)"
}
need_dev_full() {
	[ -w /dev/full ] || lacks "no /dev/full to write to"
}
# strace, able to trace and inject faults here. A sanitized build's leak
# checker refuses to run under a tracer, so it is told not to.
need_strace() {
	have strace || return 1
	# The probe writes, so its trace shows whether the fault really was
	# injected, and not only that strace could start.
	strace -o "$tmp/probe" -e "trace=$moves" -e "inject=$moves:error=EIO:when=1" \
		echo probe >/dev/null 2>&1
	grep -q 'INJECTED' "$tmp/probe" 2>/dev/null || lacks "strace cannot trace and inject faults here"
	ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
	export ASAN_OPTIONS
}
# A mount namespace of the case's own, for a small file system.
need_mount_ns() {
	have unshare || return 1
	why=$(unshare -m true 2>&1) ||
		lacks "no mount namespace of its own, for a small file system: unshare -m needs CAP_SYS_ADMIN, which this process lacks (unshare: ${why##*: })"
}
# A locale whose decimal separator is a comma: an installed one if there is
# one, else one built here by localedef from the locale sources, which
# minimal systems leave out; built for Latin-1, whose character map takes a
# quarter of the time UTF-8's does. It leaves the locale's name in $comma_locale
# and the LOCPATH to find it in $comma_locpath. LOCPATH is a list split at
# colons, so a built one is named relative to the scratch directory heun
# runs in, whatever the path of that directory holds.
need_comma_locale() {
	have locale || return 1
	comma_locale='' comma_locpath=''
	for l in $(locale -a 2>/dev/null); do
		if is_comma "" "$l"; then
			comma_locale=$l
			return 0
		fi
	done
	if command -v localedef >/dev/null 2>&1; then
		# localedef may warn and still build, or fail for want of
		# sources; whether the result has a decimal comma is what counts.
		mkdir "$tmp/locales"
		localedef -i de_DE -f ISO-8859-1 "$tmp/locales/de_DE.ISO-8859-1" >"$tmp/localedef.log" 2>&1
		if is_comma ../locales de_DE.ISO-8859-1; then
			# shellcheck disable=SC2034 # read by the case that needs them
			comma_locale=de_DE.ISO-8859-1 comma_locpath=../locales
			return 0
		fi
	fi
	lacks "no locale with a decimal comma installed or buildable here$(
		[ -s "$tmp/localedef.log" ] && printf ' (localedef: %s)' "$(head -n 1 "$tmp/localedef.log")")"
}
# A locale in which the C library's messages are translated: the one
# need_comma_locale finds, where the C library's translations (Debian:
# libc-l10n) give its words for an error in that locale's language. It
# leaves what need_comma_locale leaves.
need_translated_locale() {
	need_comma_locale || return 1
	tl_c=$(cd "$tmp/cwd" && LC_ALL=C cat /nonexistent/probe 2>&1)
	tl_there=$(cd "$tmp/cwd" && LOCPATH=$comma_locpath LC_ALL=$comma_locale LANGUAGE=${comma_locale%%_*} \
		cat /nonexistent/probe 2>&1)
	[ "$tl_c" != "$tl_there" ] ||
		lacks "the C library's messages are not translated in $comma_locale here"
}
# is_comma LOCPATH LOCALE: LOCALE, found through LOCPATH, has a decimal comma.
is_comma() {
	[ "$(cd "$tmp/cwd" && LOCPATH=$1 LC_ALL=$2 locale decimal_point 2>/dev/null)" = , ]
}
# git, and a source tree that is a git checkout of its own, whose tracked
# files are the project's: a copy without .git, an export, or a tree inside
# another project's checkout cannot tell its own files from a user's.
need_git() {
	have git || return 1
	if ! ng_top=$(git -C "$here/.." rev-parse --show-toplevel 2>"$tmp/git.err"); then
		lacks "the source tree is no git checkout, so which of its files are the project's cannot be told (git: $(head -n 1 "$tmp/git.err"))"
		return
	fi
	[ "$(cd "$ng_top" && pwd -P)" = "$(cd "$here/.." && pwd -P)" ] ||
		lacks "the source tree lies inside another git checkout, $ng_top, so which of its files are the project's cannot be told"
}
need_case_count() {
	[ -n "${HEUN_TEST_CASES-}" ] ||
		lacks "HEUN_TEST_CASES is not set: CTest sets it to the number of cases it registered"
}

# had(PLACE, WINDOWS, EMULATOR, SANITIZED), in awk: whether a need had at
# PLACE, by its row, is had where heun is built for Windows or not, runs
# through an emulator or not, and carries a sanitizer or not, each said by
# an empty value or another.
where_had='
function had(place, windows, emulator, sanitized) {
	return place == "all" || place == "posix" && windows == "" || place == "windows" && windows != "" ||
		place == "native" && emulator == "" || place == "unsanitized" && sanitized == ""
}'

# placed PLACE: whether heun, as it runs here, has what a need's row says
# is had at PLACE.
placed() {
	awk -v p="$1" -v w="$windows" -v e="${HEUN_TEST_EMULATOR-}${bin-}" -v s="${HEUN_TEST_SANITIZED-}" \
		"$where_had"'BEGIN { exit !had(p, w, e, s) }'
}

# installed WHAT: what shows a need's package installed, a command or a
# path, is there.
installed() {
	case $1 in
	/*) [ -e "$1" ] ;;
	*) command -v "$1" >/dev/null 2>&1 ;;
	esac
}

# needs_here NEEDS: whether each of NEEDS (a row's column) is had here; $why
# says what is not, and the package to install where one provides it and
# is not installed.
needs_here() {
	[ "$1" != - ] || return 0
	for nh_need in $(printf '%s' "$1" | tr , ' '); do
		read -r _ nh_place nh_package nh_installed _ <<EOF
$(need_row "$nh_need")
EOF
		if ! placed "$nh_place"; then
			"need_$nh_need"
			return 1
		fi
		[ "$nh_place" = all ] || continue
		"need_$nh_need" && continue
		[ "$nh_package" = - ] || installed "$nh_installed" ||
			why="$why (Debian: apt-get install $(printf '%s' "$nh_package" | tr , ' '))"
		return 1
	done
}

# The calls that move data to a file, a pipe or a terminal: a C library
# writes standard output with write(2) (glibc) or writev(2) (musl), and a
# program may copy its table there with sendfile(2) or splice(2) as well.
# strace's -P traces only the calls on the path given, through whichever
# descriptor; a ? leaves out a call this processor lacks.
moves='write,writev,pwrite64,pwritev,pwritev2,sendfile,?sendfile64,splice,vmsplice,copy_file_range'
is_move="^($(printf '%s' "$moves" | tr -d '?' | tr , '|'))[(]"
# A traced call that moved bytes ends with its count; one that moved none
# ends with 0, and one that failed with -1 and its error.
moved=' = [1-9][0-9]*$'

# quote WORD: WORD quoted for the shell.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# The runs. Each case has a scratch directory, $tmp. heun runs in
# directories of its own there, as its working directory, HOME and TMPDIR,
# which invocation.no_files holds to be as empty after it as before. The
# run under judgement leaves its standard output in $tmp/out, its standard
# error in $tmp/err and how it ended in $status, which the verdicts below
# read: run or spawn sets them, or the case itself.

# in_scratch CMD...: run CMD in the scratch directories. Wine keeps files
# of its own in TMPDIR, and under another HOME starts itself anew, so on
# Windows heun keeps the caller's.
in_scratch() (
	cd "$tmp/cwd" || exit 1
	[ -n "$windows" ] || export HOME="$tmp/home" TMPDIR="$tmp/tmpdir"
	exec "$@" 9>&-
)

# run CMD...: CMD in scratch, into $tmp/out and $tmp/err, and $status.
run() {
	in_scratch "$@" >"$tmp/out" 2>"$tmp/err"
	status=$?
}

# in_user_locale CMD...: run CMD in the caller's own locale, which the
# dispatcher set aside for the cases' own tools to speak C.
in_user_locale() (
	if [ -n "$user_lc_all_set" ]; then
		# shellcheck disable=SC2030 # for CMD alone
		LC_ALL=$user_lc_all
	else
		unset LC_ALL
	fi
	"$@"
)

# plain_table: heun's table from a plain run, in $tmp/plain, for the cases
# that judge what else might change it. That the plain table is right is
# the table case's to say.
plain_table() {
	"$heun" </dev/null >"$tmp/plain" 2>"$tmp/plain.err" 9>&-
	pt_status=$?
	[ "$pt_status" -eq 0 ] && [ ! -s "$tmp/plain.err" ] ||
		fail "a plain run of heun fails, with status $pt_status; standard error:" "$(said "$tmp/plain.err")"
}

# spawn ARG...: tests/spawn.py ARG..., which puts heun where the shell
# cannot (a terminal, a pipe whose reader has gone, a file-size limit) and
# reports how it ended, into $status: an exit status, the name of the signal
# that ended it (SIGPIPE), or timeout. Its REPORT argument must be
# $tmp/report. A case that spawns needs python3.
spawn() {
	rm -f "$tmp/report"
	python3 "$here/spawn.py" "$@" 3>&- 9>&-
	sp_status=$?
	[ -s "$tmp/report" ] || fail "tests/spawn.py failed, with status $sp_status"
	status=$(sed -n 's/^ended exit //p; s/^ended signal /SIG/p; s/^ended timeout$/timeout/p' "$tmp/report")
}

# hard_limit_allows BYTES: the hard file-size limit that spawn --fsize left
# above its soft one, as the report gives it, lets a file grow to BYTES, so
# that a program that raised its soft limit to the hard one would write
# past the soft one. Where the hard limit is lower, the case skips.
hard_limit_allows() {
	hla_hard=$(sed -n 's/^fsize hard //p' "$tmp/report")
	[ "$hla_hard" = unlimited ] || [ "${hla_hard:-0}" -ge "$1" ] ||
		skip "the hard file-size limit here, ${hla_hard:-not reported}, does not let a file grow to $1 bytes, past the soft limit the case sets"
}

# on_terminal SHOWN TRACE ERR STRACE-ARG...: spawn heun under strace -o
# TRACE STRACE-ARG..., traced only on the terminal, in a terminal of its
# own, which is its standard input, output and error, or, where ERR is not
# -, a file ERR for its standard error; what the terminal shows goes to
# SHOWN. The shell in between is the one that runs the cases.
on_terminal() {
	ot_shown=$1 ot_trace=$2 ot_err=$3
	shift 3
	# shellcheck disable=SC2086 # the shell and its options
	spawn --out pty "$tmp/report" $test_shell -c '
		trace=$1 err=$2 heun=$3
		shift 3
		[ "$err" = - ] || exec 2>"$err"
		exec strace -o "$trace" -P "$(tty)" "$@" "$heun"' \
		sh "$ot_trace" "$ot_err" "$heun" "$@" >"$ot_shown" 2>"$tmp/spawn.err"
}

# awk_to FILE ARG...: run awk ARG... into FILE. awk's own failure (a program
# or a file it cannot read: status 2 or more, or anything on standard error)
# fails the case as awk's; a program's own verdict, exit status 1, is left
# in $awk_status.
awk_to() {
	at_into=$1
	shift
	awk "$@" >"$at_into" 2>"$tmp/awk.err"
	awk_status=$?
	[ "$awk_status" -le 1 ] && [ ! -s "$tmp/awk.err" ] ||
		fail "awk failed, with status $awk_status:" "$(said "$tmp/awk.err")"
}

# awk_finds WHAT ARG...: run awk ARG..., a program that prints what it finds
# wrong and exits 1, and fail with WHAT and its findings.
awk_finds() {
	af_what=$1
	shift
	awk_to "$tmp/found" "$@"
	[ "$awk_status" -eq 0 ] || fail "$af_what:" "$(said "$tmp/found")"
}

# said FILE: what FILE holds, to show in a failure, or that it is empty.
said() {
	if [ -s "$1" ]; then
		cat "$1"
	else
		echo "(nothing)"
	fi
}

# with_crlf FILE: FILE as a terminal, or Windows' text mode, writes it, each
# newline as CR LF.
with_crlf() {
	awk 'BEGIN { ORS = "" } NR > 1 { print "\r\n" } { print }' "$1"
	[ "$(tail -c 1 "$1" | od -An -tx1)" != " 0a" ] || printf '\r\n'
}

# from_windows_text FILE: where heun is built for Windows, each CR LF in FILE
# taken back to the newline that heun printed; elsewhere FILE is left as it
# is. The table case alone holds the CRs to be that.
from_windows_text() {
	[ -n "$windows" ] || return 0
	tr -d '\r' <"$1" >"$tmp/lf" && mv "$tmp/lf" "$1" || fail "cannot take the CRs out of $1"
}

# The verdicts on the run under judgement.

# exited_clean: the run ended with status 0 and wrote nothing to stderr.
exited_clean() {
	[ "$status" = 0 ] || fail "exit status $status, expected 0; standard error:" "$(said "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "wrote to standard error:" "$(cat "$tmp/err")"
}

# same_table: a clean run, which printed the table, and nothing else,
# exactly as derived; on Windows with each newline written as CR LF, and no
# other CR.
same_table() {
	exited_clean
	if [ -n "$windows" ]; then
		cp "$tmp/out" "$tmp/text"
		from_windows_text "$tmp/out"
		with_crlf "$tmp/out" >"$tmp/want"
		cmp -s "$tmp/want" "$tmp/text" ||
			fail "the output is not Windows' text, each newline CR LF and no other CR:" "$(od -c "$tmp/text")"
	fi
	cmp -s "$here/expected.txt" "$tmp/out" || fail "the table differs from tests/expected.txt:" \
		"$(diff "$here/expected.txt" "$tmp/out")"
}

# same_as_plain: a clean run, which printed what a plain run prints
# ($tmp/plain, from plain_table).
same_as_plain() {
	exited_clean
	cmp -s "$tmp/plain" "$tmp/out" || fail "the output differs from a plain run's:" \
		"$(diff "$tmp/plain" "$tmp/out")"
}

# reports_error ERRNO: the run lost the table and said so in one line, in
# the words heun's C library has for ERRNO.
reports_error() {
	words_for "$1"
	message_is "$error_words" "the message for $1"
}

# words_for ERRNO: the words heun's C library has for ERRNO, left in
# $error_words; the case fails where it gives none.
words_for() {
	error_words=$("$strerror" "$1" 2>"$tmp/strerror.err" | tr -d '\r') && [ -n "$error_words" ] ||
		fail "strerror $1 gave no words; its standard error:" "$(said "$tmp/strerror.err")"
}

# reports_some_error: the run lost the table and said so in one line of
# the message's form, in whatever words the C library has for the error.
reports_some_error() {
	rse_words=$(sed -n '1s/^heun: write error: \(.*[^[:space:]].*\)$/\1/p' "$tmp/err" | tr -d '\r')
	message_is "$rse_words" "one line \"heun: write error: \" and the error's words"
}

# message_is WORDS WHAT: the run ended with status 1, and its standard
# error is the one line "heun: write error: WORDS", a newline on Windows
# written as CR LF; WHAT names what was expected, for the failure.
message_is() {
	[ "$status" = 1 ] || fail "exit status $status, expected 1; standard error:" "$(said "$tmp/err")"
	printf 'heun: write error: %s\n' "$1" >"$tmp/want"
	if [ -n "$windows" ]; then
		with_crlf "$tmp/want" >"$tmp/want.crlf" && mv "$tmp/want.crlf" "$tmp/want"
	fi
	[ -n "$1" ] && cmp -s "$tmp/want" "$tmp/err" || fail "standard error is not $2:" "$(said "$tmp/err")"
}

# killed_by SIGNAL: the run was ended by SIGNAL (PIPE, XFSZ), as its wait
# status tells, and wrote nothing to stderr.
killed_by() {
	[ "$status" = "SIG$1" ] || fail "ended by exit status $status, expected an end by SIG$1"
	[ ! -s "$tmp/err" ] || fail "wrote to standard error:" "$(cat "$tmp/err")"
}

# kept_then_start EARLIER ADDED: the output file holds the EARLIER bytes as
# they were, and after them at most ADDED bytes, the start of the table;
# it leaves the number of bytes heun added in $added.
kept_then_start() {
	kts_n=$(wc -c <"$1")
	head -c "$kts_n" "$tmp/out" | cmp -s "$1" - || fail "the bytes the file held before heun are changed"
	tail -c "+$((kts_n + 1))" "$tmp/out" >"$tmp/added"
	added=$(wc -c <"$tmp/added")
	[ "$added" -le "$2" ] || fail "added $added bytes, past the $2 the limit allows"
	head -c "$added" "$tmp/plain" | cmp -s - "$tmp/added" ||
		fail "the $added bytes added are not the start of the table:" "$(od -c "$tmp/added")"
}

# one_move: the trace in $tmp/trace of the calls that move data, taken with
# -P, shows one call that moved bytes, which took the whole table. A call
# that moved none, as its result of 0 or its failure shows, is no write:
# musl's printf on an unbuffered stream ends with an empty writev.
one_move() {
	grep -E "$is_move" "$tmp/trace" >"$tmp/moves"
	grep -E "$moved" "$tmp/moves" >"$tmp/moved"
	[ "$(wc -l <"$tmp/moved")" -eq 1 ] || fail "the table left in these calls, not in one:" "$(said "$tmp/moves")"
	grep -q " = $(wc -c <"$tmp/plain")\$" "$tmp/moved" ||
		fail "the one call did not take the whole table:" "$(cat "$tmp/moves")"
}

# shown WHERE FROM: the lines WHERE shows, in $tmp/want, are those FROM gives
# now, in $tmp/got.
shown() {
	[ -s "$tmp/want" ] || fail "found nothing to compare in $1"
	cmp -s "$tmp/want" "$tmp/got" || fail "$1 is not what $2 gives now:" \
		"$(diff "$tmp/want" "$tmp/got")"
}

# first_cells FILE HEADING INTO: each word in backticks in the first cells
# of the Markdown table in FILE whose heading row begins "| HEADING |", one
# a line, into INTO.
first_cells() {
	awk_to "$3" -v heading="| $2 |" 'index($0, heading) == 1 { on = 1; next } on && !/^[|]/ { exit }
		on { split($0, cell, "|"); s = cell[2]
			while (match(s, /`[^`]*`/)) { print substr(s, RSTART + 1, RLENGTH - 2); s = substr(s, RSTART + RLENGTH) } }' "$1"
}

# The figures the README states about the suite.
# shellcheck source=counts.sh
. "$here/counts.sh"

# counted: the figures the README states, counted from every topic's table
# and the needs, one "WHAT N" a line, for the WHATs of tests/counts.sh: the
# cases a native POSIX build without a sanitizer registers, those of them
# that skip on a system with only the README's set-up, and in a container
# as well; then those a Windows build registers, and those this build
# registers (here).
counted() {
	# Each row's name and needs, from every topic's table at once.
	awk_to "$tmp/rows" -v q="'" '$0 == "cases=" q { on = 1; next } $0 == q { on = 0 }
		on && NF && $1 !~ /^#/ { print $1, $2 }' "$here"/cases/*.sh
	printf '%s\n' "$need_rows" | awk -v w="$windows" -v e="${HEUN_TEST_EMULATOR-}${bin-}" -v s="${HEUN_TEST_SANITIZED-}" \
		"$where_had"'
		NR == FNR { place[$1] = $2; pkg[$1] = $3; box[$1] = $5; next }
		{
			plain = 1; win = 1; here = 1; fresh = 0; boxed = 0
			n = split($2, ns, ",")
			for (i = 1; i <= n; i++) {
				if (ns[i] == "-") continue
				plain = plain && had(place[ns[i]], "", "", "")
				win = win && had(place[ns[i]], 1, 1, "")
				here = here && had(place[ns[i]], w, e, s)
				if (pkg[ns[i]] != "-") fresh = 1
				if (box[ns[i]] == "no") boxed = 1
			}
			cases += plain; windows += win; registered += here
			skips += plain && fresh; container += plain && (fresh || boxed)
		}
		END { printf "cases %d\nskips %d\ncontainer %d\nwindows %d\nhere %d\n", cases, skips, container, windows, registered }' - "$tmp/rows"
}

# unknown_calls: each command that the topic file, this file and counts.sh
# call by name (tests/calls.awk says which words those are) and that this
# shell finds neither as a built-in nor on PATH, one "FILE:LINE: WORD" a
# line. A tool that a need is named for (strace, python3) is no slip where
# it is missing: the cases that call it need it, and skip without it.
unknown_calls() {
	awk -f "$here/calls.awk" "$here/lib.sh" "$here/counts.sh" "$topic" | while read -r uc_file uc_line uc_word; do
		command -v "$uc_word" >/dev/null 2>&1 && continue
		[ -z "$(need_row "$uc_word")" ] || continue
		case $uc_file in
		1) uc_file=$here/lib.sh ;;
		2) uc_file=$here/counts.sh ;;
		*) uc_file=$topic ;;
		esac
		printf '%s:%s: %s\n' "$uc_file" "$uc_line" "$uc_word"
	done
}

# The dispatcher. The table's rows, one a line: name, needs and body, with
# comments and blank lines left out.
# shellcheck disable=SC2154 # cases: the topic file's table
rows=$(printf '%s\n' "$cases" | sed '/^[[:space:]]*#/d; /^[[:space:]]*$/d')
need_rows=$(printf '%s\n' "$need_table" | sed '/^[[:space:]]*#/d; /^[[:space:]]*$/d')

case ${1-} in
--packages)
	# What CI installs for the cases: each need's package, after what shows
	# it installed.
	printf '%s\n' "$need_rows" | awk '$3 != "-" { print $4, $3 }'
	exit 0
	;;
--list)
	# What --list refuses, it says on standard error, naming the topic, and
	# so stops the configure step. One awk reads the needs, the functions
	# of this file and the topic file.
	listed=$(printf '%s\n' "$need_rows" | awk -v topic="$topic" -v t="$(basename -- "$topic" .sh)" -v lib="$here/lib.sh" \
		-v q="'" -v windows="$windows" -v emulator="${HEUN_TEST_EMULATOR-}" -v sanitized="${HEUN_TEST_SANITIZED-}" '
		function refuse(why) { printf "%s: %s\n", topic, why >"/dev/stderr"; exit 1 }
		'"$where_had"'
		# The words of a row after its body, split as the shell splits them
		# where they are quoted with " or '\''.
		function words(s, w,   n, i, ch, cur, inq, have) {
			n = 0; cur = ""; inq = ""; have = 0
			for (i = 1; i <= length(s); i++) {
				ch = substr(s, i, 1)
				if (inq != "") { if (ch == inq) inq = ""; else cur = cur ch; continue }
				if (ch == "\"" || ch == q) { inq = ch; have = 1; continue }
				if (ch == " " || ch == "\t") { if (have) w[++n] = cur; cur = ""; have = 0; continue }
				cur = cur ch; have = 1
			}
			if (have) w[++n] = cur
			return n
		}
		# Whether the words w[1..nw] are those a synopsis takes: a word in
		# lower case is a variant, one of those | separates; one in
		# capitals stands for any word; ... repeats the last.
		function takes(synopsis, w, nw,   tok, nt, i, k, more) {
			nt = split(synopsis, tok, " ")
			k = 1
			for (i = 1; i <= nt; i++) {
				more = sub(/[.][.][.]$/, "", tok[i])
				if (k > nw) return 0
				do {
					if (tok[i] ~ /[a-z]/ && index("|" tok[i] "|", "|" w[k] "|") == 0) return 0
					k++
				} while (more && k <= nw)
			}
			return k > nw
		}
		FILENAME == "-" { platform[$1] = $2; box[$1] = $5; needs[++nneeds] = $1; next }
		FILENAME == lib {
			if (match($0, /^need_[a-z0-9_]*[(][)]/)) defined[substr($0, 6, RLENGTH - 7)] = 1
			next
		}
		$0 == "cases=" q { table = 1; next }
		table && $0 == q { table = 0; next }
		table { if (NF && $1 !~ /^#/) rows[++nrows] = $0; next }
		/^#/ { if (!c) first = $0; c = 1; next }
		/^[a-z_][a-z0-9_]*[(][)] [{]$/ {
			b = substr($0, 1, index($0, "(") - 1)
			body[b] = 1; commented[b] = c; comment[b] = c ? first : ""; c = 0
			next
		}
		{ c = 0 }
		END {
			for (i = 1; i <= nneeds; i++) {
				n = needs[i]
				if (!(n in defined)) refuse("the need " n " has no function need_" n)
				if (platform[n] !~ /^(all|posix|windows|native|unsanitized)$/ || box[n] !~ /^(yes|no)$/ || (platform[n] != "all" && box[n] != "yes"))
					refuse("the need " n "\047s row reads as no place (all, posix, windows, native or unsanitized) and container (yes or no)")
			}
			for (i = 1; i <= nrows; i++) {
				$0 = rows[i]
				n = $1; b = $3
				# A name is the topic'\''s, or begins with it and a dot, so
				# that a failing name leads to its file.
				if (n != t && !(index(n, t ".") == 1 && substr(n, length(t) + 2) ~ /^[a-z0-9_]+([.][a-z0-9_]+)*$/))
					refuse("\"" n "\" is not the name of a case of this file: " t ", or " t ". and letters, digits and _")
				if (n in seen) refuse("the name " n " is given to more than one row")
				seen[n] = 1
				if (b == "") refuse("the row of " n " names no body, or no needs")
				if (!(b in body)) refuse("the row of " n " names " b ", which is no function of this file")
				if (!commented[b]) refuse("the function " b " has no comment above it saying what it checks")
				used[b] = 1
				here = 1
				nn = split($2, need, ",")
				for (k = 1; k <= nn; k++) {
					if (need[k] == "-") continue
					if (!(need[k] in platform))
						refuse("the row of " n " needs " need[k] ", which is no need of tests/lib.sh\047s table")
					if (!had(platform[need[k]], windows, emulator, sanitized))
						here = 0
				}
				# The comment opens with the body'\''s name and the words it
				# takes, up to a colon; or, where it takes none, otherwise.
				synopsis = comment[b]
				if (index(synopsis, "# " b " ") == 1 || index(synopsis, "# " b ":") == 1) {
					synopsis = substr(synopsis, length(b) + 4)
					sub(/:.*/, "", synopsis)
				} else
					synopsis = ""
				args = $0
				sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", args)
				split("", w)
				if (!takes(synopsis, w, words(args, w)))
					refuse("the row of " n " gives " b " the words \"" args "\", where it takes " (synopsis == "" ? "none" : synopsis))
				if (here) print n
			}
			for (b in body)
				if (!(b in used)) refuse("the function " b " is the body of no row")
		}' - "$here/lib.sh" "$topic") || exit 1
	unknown=$(unknown_calls)
	if [ -n "$unknown" ]; then
		printf '%s: calls what is defined nowhere: no function of its own or of tests/lib.sh, no built-in of the shell and no command on PATH:\n%s\n' \
			"$topic" "$unknown" >&2
		exit 1
	fi
	[ -z "$listed" ] || printf '%s\n' "$listed"
	exit 0
	;;
esac

if [ $# -lt 3 ]; then
	echo "usage: sh $topic --list | CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]" >&2
	exit 2
fi
name=$1 heun=$2 strerror=$3
shift 3
row=$(printf '%s\n' "$rows" | awk -v n="$name" '$1 == n')
[ -n "$row" ] || fail "no such case in $topic"
case $heun in /*) ;; *) heun=$(pwd)/$heun ;; esac
case $strerror in /*) ;; *) strerror=$(pwd)/$strerror ;; esac
# The build tree's directory that holds heun, and any wrapper of it below;
# and the executable itself, which through an emulator $heun only runs.
# shellcheck disable=SC2034 # read by the cases that bind it into view, or read it
heun_dir=$(dirname -- "$heun") heun_file=$heun

# Some awks, and other tools, read and print numbers in the caller's locale;
# the cases compare bytes, so they speak C. invocation.comma_locale gives
# heun another locale, and what the README and heun(1) show runs in the
# caller's, through in_user_locale.
# shellcheck disable=SC2031 # the caller's, before any subshell
user_lc_all=${LC_ALL-} user_lc_all_set=${LC_ALL+set}
LC_ALL=C
export LC_ALL
tmp=$(mktemp -d) || exit 1
bin=
trap 'rm -rf "$tmp" ${bin:+"$bin"}' EXIT
mkdir "$tmp/cwd" "$tmp/home" "$tmp/tmpdir" || exit 1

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

needs_here "$(printf '%s\n' "$row" | awk '{ print $2 }')" || skip "$why"
eval "$(printf '%s\n' "$row" | sed 's/^[^[:space:]]*[[:space:]]*[^[:space:]]*[[:space:]]*//')"
