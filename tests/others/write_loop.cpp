// heun, written otherwise: the table formatted with snprintf into a buffer,
// then written by a loop of write(2) that goes on after a partial write and
// tries again after EINTR, and standard output closed with close(2).
//
// Not a second heun but the suite's own check: a right program, which every
// case must pass, kept so that no case judges how main.cpp writes rather
// than what it writes.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main()
{
	auto f = [](double x, double y) { return 0.4 * y + 0.002 * x * (1 - 0.2 * x); };
	char table[256];
	int n = 0;
	double y = 1.0408;
	double x = 0.1;
	const double h = 0.1;
	n += std::snprintf(table + n, sizeof table - n, "\n y(%f) = %f", x, y);
	for (int i = 0; i <= 8; i++) {
		double k1 = f(x, y);
		double yz = y + h * k1;
		double k2 = f(x + h, yz);
		y = y + 0.5 * h * (k1 + k2);
		x = x + h;
		n += std::snprintf(table + n, sizeof table - n, "\n y(%f) = %f", x, y);
	}

	auto failed = [] {
		std::fprintf(stderr, "heun: write error: %s\n", std::strerror(errno));
		return 1;
	};
	for (int done = 0; done < n;) {
		int w = static_cast<int>(write(1, table + done, n - done));
		if (w < 0 && errno != EINTR) {
			return failed();
		}
		done += w > 0 ? w : 0;
	}
	return close(1) != 0 ? failed() : 0;
}
