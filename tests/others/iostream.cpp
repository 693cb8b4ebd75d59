// heun, written otherwise: the table put to std::cout, in fixed notation with
// six decimals, through the stream's own buffer (not synchronised with
// stdio), and its failure read from the stream's state after a flush;
// standard output then closed with fclose.
//
// Not a second heun but the suite's own check: a right program, which every
// case must pass, kept so that no case judges how main.cpp writes rather
// than what it writes.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>

int main()
{
	auto f = [](double x, double y) { return 0.4 * y + 0.002 * x * (1 - 0.2 * x); };
	std::ios::sync_with_stdio(false);
	std::cout << std::fixed << std::setprecision(6);
	double y = 1.0408;
	double x = 0.1;
	const double h = 0.1;
	std::cout << "\n y(" << x << ") = " << y;
	for (int i = 0; i <= 8; i++) {
		double k1 = f(x, y);
		double yz = y + h * k1;
		double k2 = f(x + h, yz);
		y = y + 0.5 * h * (k1 + k2);
		x = x + h;
		std::cout << "\n y(" << x << ") = " << y;
	}

	// A stream that failed stays failed, and writes nothing more, not even
	// when std::cerr flushes it first.
	bool failed = !std::cout.flush();
	int err = errno;
	if (!failed && std::fclose(stdout) != 0) {
		failed = true;
		err = errno;
	}
	if (failed) {
		std::cerr << "heun: write error: " << std::strerror(err) << '\n';
		return 1;
	}
	return 0;
}
