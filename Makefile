# The front door. Each target first installs the Debian packages that it lacks.

PACKAGES := g++ cmake ninja-build pkg-config clang-format libgtest-dev libbenchmark-dev \
            libjpeg62-turbo-dev libjpeg-turbo-progs netpbm iproute2 util-linux
YARDSTICK := libopencv-imgproc-dev libsystemd-dev dbus-daemon
LINTER := clang-tidy-16
FUZZER := clang-14 libclang-rt-14-dev
EMULATOR := bochs bochs-term bochsbios vgabios isolinux syslinux-common xorriso busybox-static cpio

# How many compilers and tests run at a time, in each build and test run.
JOBS ?= $(shell nproc)
export JOBS
SOURCES = $(shell find vek programs examples bench tests fuzz -name '*.h' -o -name '*.cpp')

.PHONY: build demo test test-avx512 bench fuzz format check-format lint clean packages

build: packages
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

demo: packages
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target cell -j $(JOBS)
	@examples/cell/run.sh build/release

test: build
	ctest --preset release -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The image tests on an emulated processor with AVX-512: see tests/emulated/run-avx512.sh.
test-avx512: build
	@cmake/install-packages.sh $(EMULATOR)
	tests/emulated/run-avx512.sh build/release

bench:
	@cmake/install-packages.sh $(YARDSTICK)
	$(MAKE) build
	build/release/bin/vek-bench $(BENCH_FLAGS)

# Every harness in fuzz/ for FUZZ_SECONDS (60), FUZZ_JOBS (all processors) at a time: see fuzz/run.sh.
fuzz: packages
	@cmake/install-packages.sh $(FUZZER)
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh

format: packages
	@clang-format -i $(SOURCES)

check-format: packages
	@clang-format --dry-run --Werror $(SOURCES)

lint: packages
	@cmake/install-packages.sh $(LINTER)
	cmake --preset release
	run-$(LINTER) -quiet -j $(JOBS) -p build/release '^$(CURDIR)/(vek|programs|examples)/'

clean:
	rm -rf build

packages:
	@cmake/install-packages.sh $(PACKAGES)
