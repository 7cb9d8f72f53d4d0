# Tabulon: one entry point for a fresh machine.
#   make run    set up, build, start the application
#   make test   set up, build under the sanitizers, run every test, then the
#               ThreadSanitizer tests, then each fuzz target for FUZZ_SECONDS
#   make tsan   build under ThreadSanitizer the tests labelled tsan, run them
#   make build  set up and build the optimised executables into build/bin/
#   make bench  write the benchmark workbooks, build and run the benchmarks,
#               then time xls2vcf against ssconvert and xlrd
#               (bench/compare-readers, bench/compare-text-route; PROFILE=1 adds
#               perf and heaptrack)
#   make install  build and install both programs, the desktop entry and
#               the icon under PREFIX (/usr/local by default)
#   make package  build the Debian package build/package/tabulon_VERSION_ARCH.deb
#   make package-check  build it, install it with apt-get, run the installed
#               programs, remove it and check nothing is left (needs root
#               or sudo; `make test` ends with it)
#   make corpus-dump     every workbook of the shared corpus through
#                        xls2vcf dump under the sanitizers: printed, or
#                        refused with one of the system's messages
#   make corpus-xlrd     every workbook of the shared corpus loaded and
#                        compared with xlrd's view under the sanitizers
#                        (ctest compares a sample)
#   make corpus-compare  the grids against LibreOffice's views of the corpus
#   make corpus-xlsx     every .xlsx of the shared .xlsx corpus through
#                        xls2vcf dump under the sanitizers (printed, or
#                        refused with a message), the grids compared with
#                        LibreOffice's views, disagreements counted by kind
#   make corpus-ods      LibreOffice's .ods copies of a sample of the corpus
#                        dumped against the .xls route on General and text cells
#   make faults  the upload through the fault proxy for every seed its
#                schedule was checked with (ctest runs one seed)
#   make fuzz-long FUZZ_TARGET=fuzz_workbook [CPU_SECONDS=1800]
#                        one target for a budget of CPU time, its corpus kept
#                        under build/fuzz-long between runs (not part of CI)

JOBS      ?= $(shell nproc)
BUILD     := build
TESTBUILD := build/sanitize
TSANBUILD := build/tsan
FUZZBUILD := build/fuzz
BENCHBOOKS := build/bench-workbooks
FUZZ_SECONDS ?= 5
PREFIX    ?= /usr/local
# Every build here compiles its sources in batches of eight (CMake's unity
# build): a clean build, which CI makes four times (the tests, ThreadSanitizer,
# the fuzz targets, the package), takes less than half the time, since
# each batch parses the shared headers once.
UNITY     := -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8
PACKAGEBUILD := build/package
CPU_SECONDS  ?= 1800
FUZZLONG  := build/fuzz-long
CORPUS    ?= ../shared/corpus
CORPUS_XLSX ?= ../shared/corpus-xlsx

.PHONY: all bootstrap build run install package package-check test tsan fuzz faults fuzz-long bench corpus-dump corpus-xlrd corpus-compare corpus-xlsx corpus-ods clean

all: build

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=OFF $(UNITY)
	cmake --build $(BUILD) -j $(JOBS)

# The window needs a display; without one, say how to get one.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: DISPLAY and WAYLAND_DISPLAY are unset."; \
	  echo "Start the window on a virtual one with:  xvfb-run -a $(BUILD)/bin/tabulon"; \
	  echo "or convert without a window:              $(BUILD)/bin/xls2vcf convert --help"; \
	else \
	  $(BUILD)/bin/tabulon; \
	fi

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The programs alone, optimised and installed under /usr; the tests and
# benchmarks are not built.
package: bootstrap
	cmake -S . -B $(PACKAGEBUILD) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DBUILD_TESTING=OFF $(UNITY) \
	  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGEBUILD) -j $(JOBS)
	rm -f $(PACKAGEBUILD)/tabulon_*.deb
	cd $(PACKAGEBUILD) && cpack -G DEB

package-check: package
	scripts/package-check $(PACKAGEBUILD)

test: bootstrap
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(UNITY)
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) tsan
	$(MAKE) fuzz
	$(MAKE) package-check

# Readers sharing a loaded workbook, under ThreadSanitizer: only the tests
# labelled tsan (and the libraries they need) are built.
tsan: bootstrap
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=Debug -DTSAN=ON $(UNITY)
	cmake --build $(TSANBUILD) -j $(JOBS) --target concurrency_tests
	cd $(TSANBUILD) && ctest -L tsan --output-on-failure

# libFuzzer needs clang; the fuzz targets get a build of their own.
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON $(UNITY)
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	tests/fuzz/make-seeds $(FUZZBUILD) $(FUZZBUILD)/seeds $(CORPUS)
	tests/fuzz/run-all $(FUZZBUILD)/bin $(FUZZ_SECONDS) $(FUZZBUILD)/crashes $(FUZZBUILD)/seeds

# Every seed the fault proxy's schedule was checked with; each takes about
# twenty seconds under the sanitizers, so `make test` runs one.
FAULT_SEEDS ?= 1 7 2026
faults: bootstrap
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(UNITY)
	cmake --build $(TESTBUILD) -j $(JOBS) --target carddav_radicale_tests
	cd $(TESTBUILD) && TABULON_FAULT_SEEDS="$(FAULT_SEEDS)" ctest -R RadicaleThroughFaults --output-on-failure

# The stream targets also start from the workbook streams of the corpus, the
# file targets from its files.
fuzz-long: bootstrap
	@test -n "$(FUZZ_TARGET)" || { echo "make fuzz-long FUZZ_TARGET=fuzz_..."; exit 2; }
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON $(UNITY)
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	tests/fuzz/make-seeds $(FUZZBUILD) $(FUZZBUILD)/seeds $(CORPUS)
	$(FUZZBUILD)/bin/make_fuzz_seeds --corpus-streams $(FUZZLONG)/corpus-streams $(CORPUS)
	mkdir -p $(FUZZLONG)/corpus-files && cp $(CORPUS)/*.xls $(FUZZLONG)/corpus-files/
	tests/fuzz/run-long $(FUZZBUILD)/bin/$(FUZZ_TARGET) $(CPU_SECONDS) $(FUZZLONG) \
	  $(FUZZBUILD)/seeds/$(FUZZ_TARGET) tests/fuzz/regressions/$(FUZZ_TARGET) \
	  $$(case $(FUZZ_TARGET) in fuzz_workbook|fuzz_biff_records|fuzz_drawings) echo $(FUZZLONG)/corpus-streams;; \
	     fuzz_ole2|fuzz_dump|fuzz_picture_stream) echo $(FUZZLONG)/corpus-files;; esac)

# The benchmark workbooks (python3-xlwt, installed by bootstrap --bench)
# are written under build/, never into the working tree.
bench: build
	scripts/bootstrap --bench
	bench/make-workbooks $(BENCHBOOKS)
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done
	bench/compare-readers $(if $(PROFILE),--profile) $(BUILD)
	bench/compare-text-route $(if $(PROFILE),--profile) $(BUILD)
	bench/compare-ods-route $(if $(PROFILE),--profile) $(BUILD)
	bench/compare-xlsx-route $(if $(PROFILE),--profile) $(BUILD)
	bench/compare-upload $(BUILD)

# Never a crash, a sanitizer report, a hang or an unknown message; CI runs a
# sample of the same check (ctest: dump_corpus_sample).
corpus-dump: bootstrap
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(UNITY)
	cmake --build $(TESTBUILD) -j $(JOBS) --target xls2vcf
	scripts/dump-corpus $(TESTBUILD)/bin/xls2vcf $(CORPUS)

corpus-xlrd: bootstrap
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(UNITY)
	cmake --build $(TESTBUILD) -j $(JOBS) --target biff_tests
	cd $(TESTBUILD) && TABULON_WHOLE_CORPUS=1 ctest -R WorkbookCorpus --output-on-failure

# LibreOffice's views were taken under US English.
corpus-compare: build
	LC_ALL=en_US.UTF-8 scripts/compare-dump-with-lo $(BUILD)/bin/xls2vcf $(CORPUS)

# Faults fail the target; disagreements with LibreOffice are reported, and
# its views were taken under US English. CI runs a sample (ctest:
# dump_corpus_xlsx_sample).
corpus-xlsx: bootstrap
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(UNITY)
	cmake --build $(TESTBUILD) -j $(JOBS) --target xls2vcf
	LC_ALL=en_US.UTF-8 scripts/corpus-xlsx $(TESTBUILD)/bin/xls2vcf $(CORPUS_XLSX)

# LibreOffice's .ods copies of the corpus (kept in build/corpus-ods) against
# the .xls route, on cells shown in General or text; ODS_SAMPLE workbooks.
ODS_SAMPLE ?= 60
corpus-ods: build
	scripts/bootstrap --fixtures
	scripts/compare-ods-with-xls $(BUILD)/bin/xls2vcf $(CORPUS) $(BUILD)/corpus-ods --sample $(ODS_SAMPLE)

clean:
	rm -rf $(BUILD)
