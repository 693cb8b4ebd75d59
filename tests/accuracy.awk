# Set heun's table beside the exact solution, and fail unless every record
# lies where Heun's method with this step puts it: at the exact value plus
# the method's own error, which for this equation follows from the closed
# form and the method alone, within the rounding to six decimals.
#
#	./build/heun | LC_ALL=C awk -f tests/accuracy.awk
#
# Some awks, Debian's default among them, read and print numbers in the
# locale, so it is run in C. Its x column is the abscissa as heun printed
# it. With -v plot=1 it prints instead what docs/plot.sh draws: for each
# record x, y, its error, Heun's error and the band it is held to, then two
# empty lines, then the solution sampled across the interval. With
# -v readme=1 it reads nothing and prints the figures the README states
# about the error, each in the words the README puts around it. This file
# is the one place that derives them.
#
# The solution. y' = 0.4 y + g(x), g(x) = 0.002 x - 0.0004 x^2, is linear;
# trying y = a x^2 + b x + c in it gives 2a x + b = 0.4 (a x^2 + b x + c)
# + 0.002 x - 0.0004 x^2, so a = 0.001 and b = c = 0. With y(0.1) = 1.0408,
# C e^(0.04) = 1.0408 - 0.001 * 0.01 and
#
#	y(x) = 1.04079 e^(0.4 (x - 0.1)) + 0.001 x^2.
#
# Heun's error. With L = 0.4 and f = L y + g, a step from y takes the slopes
# k1 = L y + g(x) and k2 = L (y + h k1) + g(x + h), and gives
#	y + h/2 (k1 + k2) = R y + h/2 ((1 + L h) g(x) + g(x + h)),
#	R = 1 + L h + (L h)^2/2 = 1.0408,
# affine in y. Split the solution into its two parts. Of C e^(L x) the step
# makes R C e^(L x), where the solution grows to e^(L h) C e^(L x): R is the
# series of e^(L h) cut after its square. Of the polynomial p = 0.001 x^2,
# which solves the equation itself, the step makes p + h p' + h^2/2 p''
# + h^3/4 g'' exactly, since g is quadratic (k2 = p' + h p'' + h^2/2 g''),
# where p grows by h p' + h^2/2 p''. Taken from the exact value at x_n, the
# step therefore falls short of it by
#	d_n = 1.04079 e^(0.4 (x_n - 0.1)) (e^(L h) - R) - h^3/4 g'',
# e^(L h) - R = (L h)^3/3! + (L h)^4/4! + ... and -h^3/4 g'' = 2e-7. An error
# e_n carried into a step comes out of it as R e_n, so
#	e_0 = 0,	e_(n+1) = R e_n - d_n,
# which gives -1.14e-5 at x = 0.2 and -1.41e-4 at x = 1. Nothing here comes
# from the program's table or from the fixture: only the equation's
# solution, its g'' and the method's R.
#
# The margins. Printing to six decimals moves a value by at most 5e-7. In
# double precision each of the twenty-odd operations of a step, and each
# constant, rounds by at most 2^-53 (1.1e-16) of a magnitude below 2, so a
# step adds less than 4.4e-15; nine steps, each multiplying what came before
# by R < 1.041, add less than 9 * 4.4e-15 * 1.041^8 = 5.5e-14, and the few
# operations here, exp among them, less than 1e-14. Extended intermediates
# and fused multiply-adds only round less. So each printed value lies within
#	5e-7 + 1e-13
# of y(x_n) + e_n. A slip of a coefficient, the starting value or the
# method moves the table by far more: (1 - 0.02 x) for (1 - 0.2 x) by 1.3e-4
# at x = 1, an Euler step by 8e-4 on the first step already.

# The solution's exponential part, C e^(L x), and the whole solution.
function growth(x)
{
	return 1.04079 * exp(0.4 * (x - 0.1))
}

function exact(x)
{
	return growth(x) + 0.001 * x * x
}

# How far a step from the exact value at x falls short of the solution.
function shortfall(x)
{
	return growth(x) * tail + h ^ 3 * 0.0008 / 4
}

# A figure as the README writes it, 1.41e-4 for 1.41e-04.
function fig(v, s)
{
	s = sprintf("%.2e", v)
	sub(/e-0/, "e-", s)
	sub(/e[+]0?/, "e", s)
	return s
}

# The figures the README states about the error, one a line, each in the
# words around it there: the shortfalls of the first and the last step, their
# sum, the size of Heun's error at x = 1, that of Euler's, and their ratio,
# rounded. Euler's error follows as Heun's does: its step from the exact
# value multiplies the exponential part by 1 + L h, and gives the polynomial
# p + h p', short of the solution by h^2/2 p'' = 1e-5.
function print_figures(i, sum, eu)
{
	sum = eu = 0
	for (i = 0; i < 9; i++) {
		sum += shortfall(xs[i])
		eu = (1 + lh) * eu - (growth(xs[i]) * (lh * lh / 2 + tail) + h * h * 0.001)
	}
	print "falls short of it by " fig(shortfall(xs[0])) " to " fig(shortfall(xs[8])) ","
	print "The nine shortfalls sum to " fig(sum) " and"
	print "give the " fig(-e[9]) " at x = 1"
	printf "would be off by %s there, about %d times as much.\n", fig(-eu), eu / e[9] + 0.5
}

BEGIN {
	FS = "[(]|[)] = "
	d6 = "[0-9][0-9][0-9][0-9][0-9][0-9]"
	# Only a decimal in the printed form is a value: awk would compare a
	# "nan" or "inf" as a number and find it within any bound.
	num = "^[0-9]+[.]" d6 "$"
	h = 0.1
	lh = 0.4 * h
	R = 1 + lh + lh * lh / 2
	# e^(L h) - R, the terms of the series R leaves out, summed smallest
	# last; the twelfth is below 1e-25.
	tail = 0
	term = lh * lh / 2
	for (k = 3; k <= 12; k++) {
		term *= lh / k
		tail += term
	}
	tol = 5e-7 + 1e-13
	n = 0
	# Heun's error at each record, and the solution there.
	for (i = 0; i <= 9; i++) {
		xs[i] = 0.1 + i * h
		ys[i] = exact(xs[i])
		e[i] = i == 0 ? 0 : R * e[i - 1] - shortfall(xs[i - 1])
	}
	if (readme) {
		print_figures()
		exit 0
	}
	if (!plot) {
		print "| x | heun's y | exact y | error | Heun's error |"
		print "|---|---|---|---|---|"
	}
}

# A table written on Windows ends each line in CR LF.
{
	sub(/\r$/, "")
}

/^ y\(/ {
	if ($2 !~ num || $3 !~ num) {
		printf "record %d: not a decimal value: %s\n", n, $0
		bad = 1
		n++
		next
	}
	if (!(n in xs)) {
		printf "record %d: more than ten records: %s\n", n, $0
		bad = 1
		n++
		next
	}
	if ($2 != sprintf("%.6f", xs[n])) {
		printf "record %d: x is %s, expected %.6f\n", n, $2, xs[n]
		bad = 1
	}
	y = $3 + 0
	# y has six decimals, so what the error shows below 1e-9 is only the
	# rounding of exp; dropping it keeps the exact first record at 0.
	err = sprintf("%.9f", y - ys[n]) + 0
	if (plot)
		printf "%s %.6f %.9f %.9f %.9f %.9f\n", $2, y, err, e[n], e[n] - tol, e[n] + tol
	else
		printf "| %s | %.6f | %.6f | %.2e | %.2e |\n", $2, y, ys[n], err, e[n]
	off = y - (ys[n] + e[n])
	if (off < -tol || off > tol) {
		printf "record %d: error %.2e, where Heun's method gives %.2e: off by %.2e, more than rounding allows, %.1e\n",
			n, y - ys[n], e[n], off, tol
		bad = 1
	}
	n++
}

END {
	if (readme)
		exit 0
	if (n != 10) {
		printf "%d records, expected 10\n", n
		bad = 1
	}
	if (plot) {
		printf "\n\n"
		for (k = 0; k <= 45; k++) {
			x = 0.1 + k * 0.02
			printf "%.2f %.9f\n", x, exact(x)
		}
	}
	exit bad
}
