# shellcheck shell=sh disable=SC2154 # its variables are set by tests/lib.sh, which sources it
# The helpers the cases share: the runs of heun and the verdicts on them,
# each with its contract, which says what it reads and leaves. A
# maintainer adds or changes a helper here that topics share; one that
# serves one topic alone may stay in its file. Sourced by tests/lib.sh,
# which sets what the helpers read: $heun and $strerror, the programs
# under test; $tmp, the case's scratch directory; $here, tests/; $windows,
# set where heun is built for Windows; $test_shell, the shell and its
# options that run the cases; $name, the case's, and $given, what it gave
# heun, if anything, for its verdict; and fail and skip, which end the
# case with a verdict.

# The calls that move data to a file, a pipe or a terminal: a C library
# writes standard output with write(2) (glibc) or writev(2) (musl), and a
# program may copy its table there with sendfile(2) or splice(2) as well.
# strace's -P traces only the calls on the path given, through whichever
# descriptor; a ? leaves out a call this processor lacks.
moves='write,writev,pwrite64,pwritev,pwritev2,sendfile,?sendfile64,splice,vmsplice,copy_file_range'
# is_move, the pattern of a traced line of one of them, is built by the
# shell itself, since every case sources this file.
is_move=''
m_ifs=$IFS
IFS=,
set -f
for m_call in $moves; do
	is_move="$is_move${is_move:+|}${m_call#\?}"
done
set +f
IFS=$m_ifs
# shellcheck disable=SC2034 # read by the topic files that trace heun
is_move="^($is_move)[(]"
# A traced call that moved bytes ends with its count; one that moved none
# ends with 0, and one that failed with -1 and its error.
# shellcheck disable=SC2034 # read by the topic files that trace heun
moved=' = [1-9][0-9]*$'

# The calls that arm a timer, that sleep, and that wait for an event and
# may be given a time limit as well: in milliseconds, where -1 is none, or
# as a time, where NULL is none. A program may take the end of any as its
# cue to give up, or be ended by the signal a timer sends. timed is them
# all, for strace's -e trace=.
timers='alarm,setitimer,timer_create,timer_settime,timer_settime64,timerfd_create,timerfd_settime,timerfd_settime64'
sleeps='nanosleep,clock_nanosleep,clock_nanosleep_time64'
waits_ms='poll,epoll_wait,epoll_pwait'
waits_time='select,_newselect,pselect6,pselect6_time64,ppoll,ppoll_time64,epoll_pwait2,rt_sigtimedwait,rt_sigtimedwait_time64,semtimedop,semtimedop_time64,mq_timedsend,mq_timedsend_time64,mq_timedreceive,mq_timedreceive_time64,io_getevents,io_pgetevents,io_pgetevents_time64,recvmmsg,recvmmsg_time64,futex,futex_time64,futex_waitv'
waits_ever='pause,rt_sigsuspend'
# shellcheck disable=SC2034 # read by the topic files that trace heun
timed="$timers,$sleeps,$waits_ms,$waits_time,$waits_ever"

# optional CALLS: the comma-separated CALLS for strace's -e trace=, each
# marked with a ?, so that strace leaves out one this processor lacks.
optional() {
	printf '%s' "$1" | sed 's/^/?/; s/,?*/,?/g'
}

# timings TRACE INTO: each line of TRACE, strace's with -f, into INTO after
# two words that say what its call does with time: "timer -", it arms one;
# "sleep zero|some", it sleeps, for no time or some; "wait zero|some|none",
# it waits for an event with a limit of 0, which only asks whether it would
# wait, with some, or with none; "- -", none of those, as a futex call that
# only wakes, or a call's resumption, whose limit its first line gave.
timings() {
	awk_to "$2" -v timers=",$timers," -v sleeps=",$sleeps," -v waits_ms=",$waits_ms," -v waits_time=",$waits_time," \
		-v waits_ever=",$waits_ever," '
		{
			line = $0
			sub(/^[0-9]+ +/, "", line)
			call = line
			sub(/[(].*/, "", call)
			c = "," call ","
			kind = "-"; limit = "-"
			if (index(timers, c)) kind = "timer"
			else if (index(waits_ever, c)) { kind = "wait"; limit = "none" }
			else if (index(waits_ms, c)) {
				kind = "wait"; limit = "none"
				if (match(line, /[]], [0-9]+, -?[0-9]+/)) {
					split(substr(line, RSTART, RLENGTH), t, ", ")
					limit = t[3] + 0 > 0 ? "some" : t[3] + 0 == 0 ? "zero" : "none"
				}
			} else if (index(sleeps, c) || index(waits_time, c) && !(call ~ /^futex/ && line !~ /WAIT|LOCK/)) {
				kind = index(sleeps, c) ? "sleep" : "wait"; limit = "none"
				for (s = line; match(s, /tv_[a-z]*sec=[0-9]+/); s = substr(s, RSTART + RLENGTH))
					if (substr(s, RSTART, RLENGTH) !~ /=0$/) limit = "some"
					else if (limit == "none") limit = "zero"
			}
			print kind, limit, $0
		}' "$1"
}

# quote WORD: WORD quoted for the shell; sed runs only for a WORD that holds
# a quote, as a case through an emulator quotes five words.
quote() {
	case $1 in
	*\'*) printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")" ;;
	*) printf "'%s'" "$1" ;;
	esac
}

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
		fail "a plain run of heun fails, with status $pt_status; standard error:" "$(contents "$tmp/plain.err")"
}

# spawn ARG...: tests/spawn.py ARG..., which puts heun where the shell
# cannot (a terminal, a pipe whose reader has gone, a file-size limit) and
# reports how it ended, into $status: an exit status, the name of the signal
# that ended it (SIGPIPE), or timeout. Its REPORT argument must be
# $tmp/report. A case that spawns needs python3, which runs it without
# the site module (-S): it imports nothing from site's paths, and site
# would take a tenth of each of its fifty starts a suite. It is imported,
# not run as a script, so that Python keeps it compiled (in
# tests/__pycache__, unless PYTHONDONTWRITEBYTECODE is set or the tree is
# read-only) rather than compiling it at each start, some 15% of its time.
spawn() {
	rm -f "$tmp/report"
	python3 -S -c 'import sys; sys.argv.pop(0); sys.path[0] = sys.argv[0].rpartition("/")[0]; import spawn' \
		"$here/spawn.py" "$@" 3>&- 9>&-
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
		fail "awk failed, with status $awk_status:" "$(contents "$tmp/awk.err")"
}

# awk_finds WHAT ARG...: run awk ARG..., a program that prints what it finds
# wrong and exits 1, and fail with WHAT and its findings.
awk_finds() {
	af_what=$1
	shift
	awk_to "$tmp/found" "$@"
	[ "$awk_status" -eq 0 ] || fail "$af_what:" "$(contents "$tmp/found")"
}

# contents FILE: what FILE holds, to show in a failure, or that it is empty.
contents() {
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

# The verdicts on the run under judgement. Each that reads how the run
# ended takes it, through judged, so a run and its verdict cannot come
# apart: a verdict whose run did not happen (a command mistyped, a branch
# not taken) fails, where it would have judged the run before.

# judged: how the run under judgement ended, taken for a verdict into
# $ended; the case fails where no run has ended since the last verdict.
judged() {
	[ -n "${status-}" ] ||
		fail "no run to judge: the run this verdict follows did not happen, or was judged already"
	ended=$status
	status=
}

# exited_clean: the run ended with status 0 and wrote nothing to stderr.
exited_clean() {
	judged
	[ "$ended" = 0 ] || fail "exit status $ended, expected 0; standard error:" "$(contents "$tmp/err")"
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
	re_words=$(words_for "$1") || exit 1
	message_is "$re_words" "the message for $1"
}

# words_for ERRNO: the words heun's C library has for ERRNO; the case fails
# where it gives none, so a caller takes them as $(words_for ERRNO) || exit 1.
words_for() {
	wf_words=$("$strerror" "$1" 2>"$tmp/strerror.err" | tr -d '\r') && [ -n "$wf_words" ] ||
		fail "strerror $1 gave no words; its standard error:" "$(contents "$tmp/strerror.err")"
	printf '%s\n' "$wf_words"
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
	judged
	[ "$ended" = 1 ] || fail "exit status $ended, expected 1; standard error:" "$(contents "$tmp/err")"
	printf 'heun: write error: %s\n' "$1" >"$tmp/want"
	if [ -n "$windows" ]; then
		with_crlf "$tmp/want" >"$tmp/want.crlf" && mv "$tmp/want.crlf" "$tmp/want"
	fi
	[ -n "$1" ] && cmp -s "$tmp/want" "$tmp/err" || fail "standard error is not $2:" "$(contents "$tmp/err")"
}

# killed_by SIGNAL: the run was ended by SIGNAL (PIPE, XFSZ), as its wait
# status tells, and wrote nothing to stderr.
killed_by() {
	judged
	[ "$ended" = "SIG$1" ] || fail "ended by exit status $ended, expected an end by SIG$1"
	[ ! -s "$tmp/err" ] || fail "wrote to standard error:" "$(cat "$tmp/err")"
}

# kept_then_start EARLIER ADDED: the output file holds the EARLIER bytes as
# they were, and after them at most ADDED bytes, the start of the table;
# it prints the number of bytes heun added, so a caller takes it as
# $(kept_then_start EARLIER ADDED) || exit 1.
kept_then_start() {
	kts_earlier=$(wc -c <"$1")
	head -c "$kts_earlier" "$tmp/out" | cmp -s "$1" - || fail "the bytes the file held before heun are changed"
	tail -c "+$((kts_earlier + 1))" "$tmp/out" >"$tmp/added"
	kts_added=$(wc -c <"$tmp/added")
	[ "$kts_added" -le "$2" ] || fail "added $kts_added bytes, past the $2 the limit allows"
	head -c "$kts_added" "$tmp/plain" | cmp -s - "$tmp/added" ||
		fail "the $kts_added bytes added are not the start of the table:" "$(od -c "$tmp/added")"
	echo "$kts_added"
}

# markdown_table FILE HEADING INTO: the lines of the Markdown table in FILE
# whose heading row begins "| HEADING |", that row and the rule below it
# included, into INTO: the one reader of the documents' tables.
markdown_table() {
	awk_to "$3" -v heading="| $2 |" 'index($0, heading) == 1 { on = 1 } on && !/^[|]/ { exit } on' "$1"
}

# flags_kept WHAT: spawn's report gives the status flags of the open file
# of each of heun's descriptors 0, 1 and 2, and each is after heun as it
# was before; WHAT names the open files, for the failure.
flags_kept() {
	awk_finds "the status flags of $1 changed" '$1 == "flags" {
			n++
			if ($3 != $4) { print "descriptor " $2 ": " $3 " before heun, " $4 " after"; bad = 1 }
		}
		END {
			if (n != 3) { print "the report gives the flags of " n + 0 " descriptors, not 3"; bad = 1 }
			exit bad
		}' "$tmp/report"
}

# derived_problem: the problem tests/derive.py solves, as it prints it in
# the documents' notation: its equation and starting value, one line, into
# $tmp/want, and its interval and steps in $interval. A case that calls it
# needs python3.
derived_problem() {
	python3 "$here/derive.py" --problem >"$tmp/problem" 2>"$tmp/err" ||
		fail "derive.py --problem failed:" "$(contents "$tmp/err")"
	sed -n 1p "$tmp/problem" >"$tmp/want"
	# shellcheck disable=SC2034 # read by the cases that call it
	interval=$(sed -n 2p "$tmp/problem")
}

# shows_now WHERE FROM: the lines WHERE shows, in $tmp/want, are those FROM
# gives now, in $tmp/got.
shows_now() {
	[ -s "$tmp/want" ] || fail "found nothing to compare in $1"
	cmp -s "$tmp/want" "$tmp/got" || fail "$1 is not what $2 gives now:" \
		"$(diff "$tmp/want" "$tmp/got")"
}

# in_mount_ns COMMAND [ARG...]: COMMAND run in a mount namespace of its
# own, where it may mount: made with CAP_SYS_ADMIN where this process has
# it, else in a user namespace of its own, where the user is itself and
# keeps the capabilities it has there, so that what it mounts is its own and
# mount reads back the owner of a file system it made (need_mount_ns says
# where neither can be made).
in_mount_ns() {
	if unshare -m true 2>/dev/null; then
		unshare -m "$@"
	else
		unshare -c --keep-caps -m "$@"
	fi
}
