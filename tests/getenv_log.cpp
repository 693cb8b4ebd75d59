// getenv_log: a library that the dynamic loader puts before the C library
// (LD_PRELOAD), for the case that holds what heun asks of the environment.
// Each name that the program's own code asks getenv or secure_getenv for is
// written, a line each, to the file HEUN_GETENV_LOG names, after a first
// line "loaded" that says the library was put there at all; then the C
// library answers. A name that another library asks for (libstdc++, say)
// is that library's, and is not written. A name the program builds at run
// time is caught as one it spells.

#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace
{

using getenv_fn = char *(*)(const char *);

getenv_fn next(const char *symbol)
{
	return reinterpret_cast<getenv_fn>(dlsym(RTLD_NEXT, symbol));
}

// write_line: LINE and a newline, appended to the log, if one is named.
void write_line(const char *line)
{
	getenv_fn real = next("getenv");
	const char *path = real != nullptr ? real("HEUN_GETENV_LOG") : nullptr;
	if (path == nullptr) {
		return;
	}
	int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
	if (fd < 0) {
		return;
	}
	if (write(fd, line, std::strlen(line)) < 0 || write(fd, "\n", 1) < 0) {
		// The case finds the line missing.
	}
	close(fd);
}

// The program itself is the first object the loader lists; whether ADDRESS
// lies in one of its segments.
struct place {
	ElfW(Addr) address;
	bool own;
};

int in_program(dl_phdr_info *info, size_t /*size*/, void *data)
{
	auto *p = static_cast<place *>(data);
	for (int i = 0; i < info->dlpi_phnum; i++) {
		const ElfW(Phdr) &h = info->dlpi_phdr[i];
		ElfW(Addr) start = info->dlpi_addr + h.p_vaddr;
		if (h.p_type == PT_LOAD && p->address >= start && p->address < start + h.p_memsz) {
			p->own = true;
		}
	}
	return 1;
}

void asked(const char *name, void *caller)
{
	place p{reinterpret_cast<ElfW(Addr)>(caller), false};
	dl_iterate_phdr(in_program, &p);
	if (p.own && name != nullptr) {
		write_line(name);
	}
}

__attribute__((constructor)) void loaded()
{
	write_line("loaded");
}

} // namespace

extern "C" char *getenv(const char *name) noexcept
{
	asked(name, __builtin_return_address(0));
	getenv_fn real = next("getenv");
	return real != nullptr ? real(name) : nullptr;
}

extern "C" char *secure_getenv(const char *name) noexcept
{
	asked(name, __builtin_return_address(0));
	getenv_fn real = next("secure_getenv");
	return real != nullptr ? real(name) : nullptr;
}
