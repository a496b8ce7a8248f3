# The two commands of the project:
#   make demo   set up, build and run the programs on the bundled examples
#   make test   set up, build and run every test: the gcc build runs the
#               whole suite; a second build with clang (build-clang) runs
#               the tests but the console and window sessions
BUILD ?= build
CLANG_BUILD ?= build-clang
JOBS  ?= $(shell nproc)
SUDO  := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build, the tests and the demo need.  OpenBLAS (serial:
# the factorisation's supernodes are too small to share between threads)
# takes over the libblas.so.3 alternative that CHOLMOD calls.
PACKAGES = cmake make g++ gfortran libgtest-dev libgmock-dev googletest libbenchmark-dev \
           libx11-dev libxft-dev fonts-liberation pkg-config libpng-dev xvfb xdotool \
           libxtst-dev libxfixes-dev \
           ghostscript hp2xx clang libclang-rt-14-dev \
           libgmsh-dev gmsh python3-gmsh paraview python3-paraview python3-numpy \
           libsuitesparse-dev libopenblas0-serial \
           gnuplot-nox slurm-wlm munge

.PHONY: all deps build clang test demo clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

# Both builds treat warnings as errors.  The fuzz harnesses are built with
# clang from the first build folder already.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DNUMAG_WERROR=ON

$(CLANG_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DNUMAG_WERROR=ON -DNUMAG_FUZZ=OFF

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

clang: deps $(CLANG_BUILD)/CMakeCache.txt
	cmake --build $(CLANG_BUILD) -j $(JOBS)

# The clang build leaves out the console and window sessions, whose
# transcripts the gcc build checks (two of them print figures that differ in
# their last digits with clang).
test: build clang
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS) -E '^(window_)?session\.'


demo: build
	./examples/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(CLANG_BUILD)
