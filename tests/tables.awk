# The one reader of the suite's tables: the platforms and the needs of
# tests/needs.sh, and the table of cases that opens each topic file in
# tests/cases/. It holds the rules a row must keep, and answers what the
# harness (tests/lib.sh), CMake and CI ask of the tables:
#
#	awk -f tables.awk -v what=list -v build=WORDS needs.sh TOPIC...
#	awk -f tables.awk -v what=case -v build=WORDS -v name=CASE needs.sh TOPIC
#	awk -f tables.awk -v what=count -v build=WORDS needs.sh TOPIC...
#	awk -f tables.awk -v what=packages needs.sh
#	awk -f tables.awk -v what=needs needs.sh
#
# list checks every rule below on the needs and on each TOPIC's rows and
# prints the names of the cases a build of WORDS registers (tests/needs.sh says
# what a build's words are); case prints CASE's body and its words, on the
# first line, and then, a need a line, separated by tabs, each need's
# name, its platform, whether a build of WORDS has it there (1 or 0), its
# package, what shows that installed, and what the case needs and which
# build lacks it, for the skip where the build does; count prints the
# figures the README states about the suite (the rows of tests/counts.sh's
# table of figures) and those a build of WORDS registers (here), one
# "WHAT N" a line; packages prints, for each need a package provides,
# what shows it installed and the package; needs, each need's name and,
# where a command shows its package installed, that command. What
# it refuses it says on standard error, naming the file, and exits 1.
#
# A maintainer changes a rule here, and nothing else: a table is read only
# here, and each rule is written once.
#
# The rules. A need's row names its platform, one of the platforms' table;
# its container, yes or no, and yes where its platform is not all; and
# tests/needs.sh defines its function need_NAME where its platform is
# all, and none where it is another, and no function need_NAME without a
# row. A case's name is its topic's, or begins with it and a dot,
# so that a failing name leads to its file, and no two rows give one; each
# of its needs is a row of the needs' table; its body is a function of the
# topic file, whose comment above it opens with the body's name and the
# words its row may give it, up to a colon, or, where it takes none, says
# what it checks otherwise; the row gives it only those words; and every
# function of the topic file, in whichever form the shell allows it is
# written (name() {, name () {, or name() and its brace on the next line),
# is the body of a row, or else a helper of the topic's own, which another
# of its functions calls and whose comment says what it does.

BEGIN {
	q = "'"
	nbuild = split(build, b, " ")
	for (i = 1; i <= nbuild; i++) built[b[i]] = 1
}

# A table is the lines between NAME=' and ', less comments and blank lines.
FNR == 1 { table = ""; c = 0; first = "" }
$0 == "platforms=" q || $0 == "needs=" q || $0 == "cases=" q { table = substr($0, 1, index($0, "=") - 1); next }
table != "" && $0 == q { table = ""; next }
table != "" {
	if (NF && $1 !~ /^#/) {
		if (table == "platforms") {
			where[$1] = $2; platforms = platforms " " $1
			lacker[$1] = $0; sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", lacker[$1])
		} else if (table == "needs") {
			need[++nneeds] = $1; platform[$1] = $2; pkg[$1] = $3; shows[$1] = $4; box[$1] = $5
			meaning[$1] = $0
			for (k = 1; k <= 5; k++) sub(/^[ \t]*[^ \t]+[ \t]+/, "", meaning[$1])
		} else { rows[++nrows] = $0; rowfile[nrows] = FILENAME }
	}
	next
}
FNR == NR {
	if (match($0, /^need_[A-Za-z0-9_]*[ \t]*[(][ \t]*[)]/)) {
		dn = substr($0, 6)
		sub(/[ \t]*[(].*/, "", dn)
		defined[dn] = 1
	}
	next
}
# In a topic file: its functions, and whether a comment stands right above
# each, whose first line is kept.
/^#/ { if (!c) first = $0; c = 1; next }
# A function is a name and () at a line's start, blanks or none between,
# written however its body follows: "name() {", "name () {", or "name()"
# with its brace on the next line.
/^[A-Za-z_][A-Za-z0-9_]*[ \t]*[(][ \t]*[)]/ {
	f = $0
	sub(/[ \t]*[(].*/, "", f)
	body[FILENAME, f] = 1; commented[FILENAME, f] = c; comment[FILENAME, f] = c ? first : ""; c = 0
	next
}
# The code of the topic file, less what quotes hold on a line, where a
# helper's name may stand as a word of a message.
FNR != NR { line = $0; gsub(/"[^"]*"/, "", line); gsub(q "[^" q "]*" q, "", line); code[FILENAME] = code[FILENAME] " " line }
{ c = 0 }

# had(PLATFORM, BUILT): whether a build whose words are the keys of BUILT
# has what is had at PLATFORM, by the platforms' table: any build, a build
# with a word, or one without it (!WORD).
function had(p, built) {
	if (where[p] == "any") return 1
	if (substr(where[p], 1, 1) == "!") return !(substr(where[p], 2) in built)
	return where[p] in built
}

function refuse(file, why) {
	printf "%s: %s\n", file, why >"/dev/stderr"
	failed = 1
	exit 1
}

END {
	if (failed) exit 1
	if (what == "needs") {
		for (i = 1; i <= nneeds; i++) {
			print need[i]
			if (shows[need[i]] != "-" && substr(shows[need[i]], 1, 1) != "/") print shows[need[i]]
		}
		exit
	}
	if (what == "packages") {
		for (i = 1; i <= nneeds; i++) if (pkg[need[i]] != "-") print shows[need[i]], pkg[need[i]]
		exit
	}
	check_needs()
	if (what == "count") { count(); exit }
	for (r = 1; r <= nrows; r++) {
		$0 = rows[r]
		if (what == "case") {
			if ($1 != name) continue
			args = $0
			sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", args)
			print args
			nn = split($2, ns, ",")
			for (k = 1; k <= nn; k++)
				if (ns[k] != "-")
					printf "%s\t%s\t%s\t%s\t%s\t%s: %s; %s lacks it\n", ns[k], platform[ns[k]], had(platform[ns[k]], built),
						pkg[ns[k]], shows[ns[k]], ns[k], meaning[ns[k]], lacker[platform[ns[k]]]
			exit
		}
		if (check_row(rowfile[r])) print $1
	}
	if (what == "case") exit 1
	# A function no row names is a helper of the topic's own, which one of
	# its functions calls, and which says what it does; else a body whose
	# row was forgotten.
	for (k in body) {
		if (k in used) continue
		split(k, kf, SUBSEP)
		if (!match(code[kf[1]], "(^|[^A-Za-z0-9_])" kf[2] "([^A-Za-z0-9_]|$)"))
			refuse(kf[1], "the function " kf[2] " is the body of no row, and no function of the file calls it")
		if (!commented[k]) refuse(kf[1], "the function " kf[2] ", a helper of the file's own, has no comment above it saying what it does")
	}
}

# check_needs: the needs' rows and functions keep the rules.
function check_needs(   i, n, p) {
	for (i = 1; i <= nneeds; i++) {
		n = need[i]
		if (platform[n] == "all" && !(n in defined)) refuse(ARGV[1], "the need " n " has no function need_" n)
		if (platform[n] != "all" && n in defined)
			refuse(ARGV[1], "the need " n ", of the platform " platform[n] ", has a function need_" n ", where its row and its platform say why a build lacks it")
		if (!(platform[n] in where))
			refuse(ARGV[1], "the need " n "'s platform, " platform[n] ", is none of the platforms:" platforms)
		if (box[n] !~ /^(yes|no)$/ || (platform[n] != "all" && box[n] != "yes"))
			refuse(ARGV[1], "the need " n "'s container is " box[n] ", where it must be yes or no, and yes where its platform is not all")
		row[n] = 1
	}
	for (n in defined)
		if (!(n in row)) refuse(ARGV[1], "the function need_" n " is the need of no row")
}

# check_row FILE: the row in $0, of the topic FILE, keeps the rules; and
# whether a build of the words given has each of its needs.
function check_row(file,   n, t, b, nn, k, ns, here, synopsis, args, w) {
	n = $1; b = $3
	t = file
	sub(/.*\//, "", t); sub(/[.]sh$/, "", t)
	if (n != t && !(index(n, t ".") == 1 && substr(n, length(t) + 2) ~ /^[a-z0-9_]+([.][a-z0-9_]+)*$/))
		refuse(file, "\"" n "\" is not the name of a case of this file: " t ", or " t ". and letters, digits and _")
	if (n in seen) refuse(file, "the name " n " is given to more than one row")
	seen[n] = 1
	if (b == "") refuse(file, "the row of " n " names no body, or no needs")
	if (!((file, b) in body)) refuse(file, "the row of " n " names " b ", which is no function of this file")
	if (!commented[file, b]) refuse(file, "the function " b " has no comment above it saying what it checks")
	used[file, b] = 1
	here = 1
	nn = split($2, ns, ",")
	for (k = 1; k <= nn; k++) {
		if (ns[k] == "-") continue
		if (!(ns[k] in platform)) refuse(file, "the row of " n " needs " ns[k] ", which is no need of tests/needs.sh")
		here = here && had(platform[ns[k]], built)
	}
	synopsis = comment[file, b]
	if (index(synopsis, "# " b " ") == 1 || index(synopsis, "# " b ":") == 1) {
		synopsis = substr(synopsis, length(b) + 4)
		sub(/:.*/, "", synopsis)
	} else
		synopsis = ""
	args = $0
	sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", args)
	split("", w)
	if (!takes(synopsis, w, words(args, w)))
		refuse(file, "the row of " n " gives " b " the words \"" args "\", where it takes " (synopsis == "" ? "none" : synopsis))
	return here
}

# count: the figures of the README, from every topic's rows: the cases a
# build with none of the words registers (a native POSIX build, linked
# dynamically and without a sanitizer, as the README's commands build it;
# a static one registers fewer), those of them that skip on a system with
# only the README's set-up (a need with a package) and where no mount
# namespace can be made as well (a need whose container is no); and the
# cases a build of the words given registers.
function count(   r, plain, here, fresh, boxed, nn, k, ns, none, cases, skips, container, registered) {
	for (r = 1; r <= nrows; r++) {
		$0 = rows[r]
		plain = 1; here = 1; fresh = 0; boxed = 0
		nn = split($2, ns, ",")
		for (k = 1; k <= nn; k++) {
			if (ns[k] == "-") continue
			plain = plain && had(platform[ns[k]], none)
			here = here && had(platform[ns[k]], built)
			if (pkg[ns[k]] != "-") fresh = 1
			if (box[ns[k]] == "no") boxed = 1
		}
		cases += plain; registered += here
		skips += plain && fresh; container += plain && (fresh || boxed)
	}
	printf "cases %d\nskips %d\ncontainer %d\nhere %d\n", cases, skips, container, registered
}

# words S W: the words of S, a row's after its body, split as the shell
# splits them where they are quoted with " or ', into W[1..]; their number.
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

# takes SYNOPSIS W NW: whether the words W[1..NW] are those SYNOPSIS takes:
# a word in lower case is a variant, one of those | separates; one in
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
