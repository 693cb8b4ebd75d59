# The commands the suite's shell files call by name, for tests/lib.sh to
# check that each is there. A body passes when its last command succeeds,
# so a helper's name mistyped in its middle would print "not found" and
# pass, its check gone.
#
#	awk -f tests/calls.awk FILE...
#
# prints "N LINE WORD" for each command word in the Nth FILE that is no
# function the harness's files define, or that FILE does where it is a
# topic (a file of cases/, whose functions are its own), and no reserved
# word of the shell: what the
# caller must find as a built-in of its shell or a command on PATH. It
# reads the shell as POSIX writes it: the first word of each simple
# command, after its assignments and redirections, in subshells, command
# substitutions and here-documents too, and the command that exec or
# command runs. It leaves to the run what a command runs from its
# arguments (env, timeout, strace, the suite's run), whose failure is that
# command's status; what a quoted string holds (an awk program, a script
# for sh -c); and a word the shell expands ("$heun"). A maintainer changes
# it where the suite comes to write a command in a way it does not read.

BEGIN {
	split("! { } case do done elif else esac fi for if in then until while", w, " ")
	for (i in w) reserved[w[i]] = 1
}

{ text[FILENAME] = text[FILENAME] $0 "\n" }
FNR == 1 { files[++nfiles] = FILENAME }
# A definition: NAME() at the start of a line; a topic's for itself.
match($0, /^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[(][ \t]*[)]/) {
	s = substr($0, RSTART, RLENGTH)
	sub(/^[ \t]*/, "", s)
	sub(/[ \t]*[(].*$/, "", s)
	np = split(FILENAME, part, "/")
	if (np > 1 && part[np - 1] == "cases") own[nfiles, s] = 1
	else defined[s] = 1
}

END {
	for (f = 1; f <= nfiles; f++)
		scan(f, text[files[f]])
}

# scan N S: print the command words of S, the text of the Nth file.
#
# The scanner keeps a stack of what it is inside (kind[]): the file's
# command lines ("top"), a command substitution ("subst"), a subshell
# ("sub"), the parentheses of a function's definition ("fdef"), a case
# statement ("case", its part in part[]: subject, in, pattern or body),
# double quotes ("dq") and a here-document's body ("hd"). The state of the
# command line being read is global: whether the next word is a command's
# (cmdpos), what the last command word asks of the next (after), whether
# the next word is a redirection's target (target), and whether the words
# are a for loop's (forwords); a command substitution keeps the state
# around it and gives it back at its end, as it does the word it is part of.
function scan(file, s,   n, i, c, c2, e, chunk, d) {
	n = length(s)
	line = 1; top = 0; kind[0] = "top"
	cmdpos = 1; after = ""; target = 0; forwords = 0; fresh = 0
	word = ""; hasword = 0; lit = 1; wline = 0; quoted = 0
	npending = 0; heredoc_next = 0
	for (i = 1; i <= n; i++) {
		c = substr(s, i, 1)
		if (kind[top] == "dq" || kind[top] == "hd") {
			if (kind[top] == "hd" && bol) {
				bol = 0
				e = index(substr(s, i), "\n")
				chunk = substr(s, i, e - 1)
				if (hd_strip[top]) sub(/^\t+/, "", chunk)
				if (chunk == hd_delim[top]) {
					line++
					i += e - 1
					top--
					if (++hd_at <= npending) push_heredoc()
					else npending = 0
					continue
				}
			}
			if (c == "\n") { line++; bol = kind[top] == "hd"; continue }
			if (kind[top] == "hd" && hd_quoted[top]) continue
			if (c == "\\") { if (substr(s, i + 1, 1) == "\n") line++; i++; continue }
			if (c == "\"" && kind[top] == "dq") { top--; continue }
			if (c == "`") { i = backquoted(s, i, n); continue }
			if (c == "$") { i = dollar(s, i, n); continue }
			continue
		}
		if (c == "\\") {
			if (substr(s, i + 1, 1) == "\n") { line++; i++; continue }
			i++
			word = word substr(s, i, 1); begin(); quoted = 1
			continue
		}
		if (c == "'") {
			e = index(substr(s, i + 1), "'")
			if (!e) e = n - i + 1
			chunk = substr(s, i + 1, e - 1)
			begin(); quoted = 1
			word = word chunk
			line += gsub(/\n/, "", chunk)
			i += e
			continue
		}
		if (c == "\"") { begin(); quoted = 1; lit = 0; kind[++top] = "dq"; continue }
		if (c == "`") { begin(); lit = 0; i = backquoted(s, i, n); continue }
		if (c == "$") { begin(); lit = 0; i = dollar(s, i, n); continue }
		if (c == "#" && !hasword) {
			e = index(substr(s, i), "\n")
			if (!e) break
			i += e - 2
			continue
		}
		if (c !~ /[ \t\n;&|()<>]/) { word = word c; begin(); continue }

		# An operator or a blank ends the word. Digits right before < or >
		# are the number of the descriptor a redirection names.
		if (hasword && (c == "<" || c == ">") && lit && !quoted && word ~ /^[0-9]+$/) clear()
		if (hasword) { took(file); clear() }
		if (c == " " || c == "\t") continue
		if (c != "(") fresh = 0
		if (c == "\n") {
			line++
			target = 0; after = ""
			if (!forwords && !(kind[top] == "case" && part[top] != "body")) cmdpos = 1
			if (npending) { hd_at = 1; push_heredoc() }
			continue
		}
		if (kind[top] == "case" && part[top] != "body") {
			# A pattern's parentheses and bars.
			if (c == ")" && part[top] == "pattern") { part[top] = "body"; cmdpos = 1 }
			continue
		}
		if (c == "<" || c == ">") {
			c2 = substr(s, i + 1, 1)
			if (c == "<" && c2 == "<") {
				i++
				hd_strip_next = substr(s, i + 1, 1) == "-"
				if (hd_strip_next) i++
				heredoc_next = 1
			} else if (c2 == ">" || c2 == "&" || c2 == "|")
				i++
			target = 1
			continue
		}
		after = ""
		if (c == "(") {
			kind[++top] = fresh ? "fdef" : "sub"
			fresh = 0; cmdpos = 1
			continue
		}
		if (c == ")") {
			if (kind[top] == "subst") {
				word = saved_word[top]; hasword = 1; lit = 0; wline = saved_wline[top]; quoted = saved_quoted[top]
				cmdpos = saved_cmdpos[top]; after = saved_after[top]; target = saved_target[top]; forwords = saved_forwords[top]
				top--
				# In a here-document's body the substitution is part of
				# no word: the next command's first word is still to come.
				if (kind[top] == "hd") clear()
				continue
			}
			# A function's body follows its name's parentheses.
			cmdpos = kind[top] == "fdef"
			if (kind[top] == "sub" || kind[top] == "fdef") top--
			continue
		}
		if (c == ";" && substr(s, i + 1, 1) == ";") {
			i++
			if (kind[top] == "case") part[top] = "pattern"
			continue
		}
		# ; & && | ||
		if (substr(s, i + 1, 1) == c) i++
		if (!forwords) cmdpos = 1
		target = 0
	}
	if (hasword) took(file)
}

# begin: a character of the word being read; the word begins here if it
# has not begun.
function begin() {
	if (!hasword) { wline = line; fresh = 0 }
	hasword = 1
}
function clear() {
	word = ""; hasword = 0; lit = 1; quoted = 0; wline = 0
}

# took FILE: the word read is whole; where it stands decides what it is.
function took(file) {
	if (heredoc_next) {
		npending++
		pend_delim[npending] = word; pend_quoted[npending] = quoted; pend_strip[npending] = hd_strip_next
		heredoc_next = 0; target = 0
		return
	}
	if (target) { target = 0; return }
	if (kind[top] == "case") {
		if (part[top] == "subject") { part[top] = "in"; return }
		if (part[top] == "in") { part[top] = "pattern"; return }
		if (part[top] == "pattern") {
			if (word == "esac" && lit) { top--; cmdpos = 0 }
			return
		}
	}
	if (forwords) {
		if (word == "do" && lit) { forwords = 0; cmdpos = 1 }
		return
	}
	if (!cmdpos) {
		if (after != "" && lit) {
			if (word ~ /^-/) { if (after == "command" && word ~ /^-[vV]/) after = ""; return }
			after = ""
			report(file, word, wline)
		}
		return
	}
	if (word ~ /^[A-Za-z_][A-Za-z0-9_]*=/) return
	if (lit && !quoted && word in reserved) {
		if (word == "case") { kind[++top] = "case"; part[top] = "subject"; cmdpos = 0 }
		else if (word == "esac" && kind[top] == "case") { top--; cmdpos = 0 }
		else if (word == "for") forwords = 1
		else if (word ~ /^(fi|done|esac|[}])$/) cmdpos = 0
		return
	}
	cmdpos = 0
	after = ""
	if (!lit) return
	fresh = 1
	if (word == "exec" || word == "command") { after = word; return }
	report(file, word, wline)
}

function report(file, word, line) {
	if (!(word in defined) && !((file, word) in own)) print file, line, word
}

# push_heredoc: the next pending here-document's body begins on the next
# line.
function push_heredoc() {
	kind[++top] = "hd"
	hd_delim[top] = pend_delim[hd_at]; hd_quoted[top] = pend_quoted[hd_at]; hd_strip[top] = pend_strip[hd_at]
	bol = 1
}

# backquoted S I N: past the `...` that begins at I; what it runs is left
# to the run, since the suite writes $(...).
function backquoted(s, i, n,   e) {
	e = index(substr(s, i + 1), "`")
	return e ? i + e : n
}

# dollar S I N: past the $ at I and what it opens: a command substitution
# is pushed, its state to be given back at its ")"; an arithmetic
# expansion or a ${...} is skipped whole.
function dollar(s, i, n,   c2) {
	c2 = substr(s, i + 1, 1)
	if (substr(s, i + 1, 2) == "((") return closing(s, i + 1, n, "(", ")")
	if (c2 == "{") return closing(s, i + 1, n, "{", "}")
	if (c2 == "(") {
		top++
		kind[top] = "subst"
		saved_word[top] = word; saved_wline[top] = wline; saved_quoted[top] = quoted
		saved_cmdpos[top] = cmdpos; saved_after[top] = after; saved_target[top] = target; saved_forwords[top] = forwords
		word = ""; hasword = 0; lit = 1; quoted = 0; wline = 0
		cmdpos = 1; after = ""; target = 0; forwords = 0
		return i + 1
	}
	return i
}

# closing S I N OPENER CLOSER: the place of the CLOSER that matches the
# OPENER at I, counting the lines passed.
function closing(s, i, n, opener, closer,   depth, c) {
	depth = 0
	for (; i <= n; i++) {
		c = substr(s, i, 1)
		if (c == opener) depth++
		else if (c == closer && --depth == 0) return i
		else if (c == "\n") line++
	}
	return n
}
