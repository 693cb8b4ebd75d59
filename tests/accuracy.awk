# Set heun's table beside the exact solution and fail if any record strays
# from it further, or in another direction, than Heun's method can with this
# step:
#
#	./build/heun | LC_ALL=C awk -f tests/accuracy.awk
#
# awk reads and prints numbers in its locale, so it is run in C. With
# -v figure=1 it prints instead what docs/plot.sh draws: the records with
# their errors, then two empty lines, then the solution and the bound
# sampled across the interval. This file is the one place that holds them.
#
# y' = 0.4 y + 0.002 x - 0.0004 x^2 is linear; trying y = a x^2 + b x + c in it
# gives 2a x + b = 0.4 (a x^2 + b x + c) + 0.002 x - 0.0004 x^2, so a = 0.001 and
# b = c = 0. With y(0.1) = 1.0408, C e^(0.04) = 1.0408 - 0.001 * 0.01 and
#
#	y(x) = 1.04079 e^(0.4 (x - 0.1)) + 0.001 x^2.
#
# The bound. Write f = 0.4 y + g(x); g is quadratic, with g'' = f_xx = -0.0008.
# From an exact value y, the predicted slope is exactly
#	f(x + h, y + h y') = y' + h (0.4 y' + g') + h^2/2 g'' = y' + h y'' + h^2/2 f_xx,
# so a step advances y by h y' + h^2/2 y'' + h^3/4 f_xx, where the solution
# advances by h y' + h^2/2 y'' + h^3/6 y''' + h^4/24 y'''' + ...; every
# derivative from the third on is 0.4^k * 1.04079 e^(0.4 (x - 0.1)) > 0. One step
# therefore falls short of the solution by
#	d = h^3 (y'''/6 - f_xx/4) + O(h^4) > 0,
# at most 1e-3 * (0.064 * 1.4918 / 6 + 0.0002) = 1.61e-5 on [0.1, 1]; 1.7e-5
# covers the h^4 terms (about 1.6e-7) too. A step is linear in y: it carries an
# earlier shortfall on multiplied by 1 + 0.04 + 0.04^2/2 < e^0.04, adding its
# own, so after n steps heun lies below the solution by between 0 and
# n * 1.7e-5 * e^(0.4 (x_n - 0.1)). Rounding in double precision moves that by
# less than 1e-14, and printing to six decimals by up to 5e-7 either way. So
# each printed value minus the exact one lies between
#	-(n * 1.7e-5 * e^(0.4 (x_n - 0.1)) + 5e-7)	and	+5e-7,
# which allows 2.2e-4 below at x = 1 and nothing above but the rounding. An
# Euler step errs by about 8e-4 on the first step already and by 1e-2 at x = 1;
# a slip in the sign of the forcing term puts every value above the solution.

function exact(x)
{
	return 1.04079 * exp(0.4 * (x - 0.1)) + 0.001 * x * x
}

# How far below the solution heun may lie after n steps, at x.
function below(n, x)
{
	return n * 1.7e-5 * exp(0.4 * (x - 0.1)) + rounding
}

BEGIN {
	FS = "[(]|[)] = "
	d6 = "[0-9][0-9][0-9][0-9][0-9][0-9]"
	# Only a decimal in the printed form is a value: awk would compare a
	# "nan" or "inf" as a number and find it within any bound.
	num = "^[0-9]+[.]" d6 "$"
	rounding = 5e-7
	if (!figure) {
		print "| x | heun's y | exact y | error |"
		print "|---|---|---|---|"
	}
}

/^ y\(/ {
	if ($2 !~ num || $3 !~ num) {
		printf "record %d: not a decimal value: %s\n", n, $0
		bad = 1
		n++
		next
	}
	x = $2 + 0
	y = $3 + 0
	# y has six decimals, so what the error shows below 1e-9 is only the
	# rounding of exp; dropping it keeps the exact first record at 0.
	err = sprintf("%.9f", y - exact(x)) + 0
	if (figure)
		printf "%.6f %.6f %.9f\n", x, y, err
	else
		printf "| %.6f | %.6f | %.6f | %.2e |\n", x, y, exact(x), err
	if (err < -below(n, x)) {
		printf "record %d: error %.2e lies below the bound %.2e\n", n, err, -below(n, x)
		bad = 1
	}
	if (err > rounding) {
		printf "record %d: error %.2e lies above the solution by more than rounding, %.2e\n", n, err, rounding
		bad = 1
	}
	n++
}

END {
	if (n != 10) {
		printf "%d records, expected 10\n", n
		bad = 1
	}
	# The curve and the band, at every 0.02: x, the solution, and the
	# lowest and highest error allowed, the bound taken between the records
	# as it grows through them.
	if (figure) {
		printf "\n\n"
		for (k = 0; k <= 45; k++) {
			x = 0.1 + k * 0.02
			printf "%.2f %.9f %.9f %.9f\n", x, exact(x), -below((x - 0.1) / 0.1, x), rounding
		}
	}
	exit bad
}
