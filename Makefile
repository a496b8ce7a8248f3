# The two commands of the project:
#   make demo   set up, build and run the programs on the bundled examples
#   make test   set up, build and run every test
BUILD ?= build
JOBS  ?= $(shell nproc)
SUDO  := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build, the tests and the demo need.
PACKAGES = cmake make g++ gfortran libgtest-dev libgmock-dev googletest libbenchmark-dev \
           libx11-dev libxft-dev fonts-liberation pkg-config libpng-dev xvfb xdotool \
           libxtst-dev libxfixes-dev \
           ghostscript hp2xx \
           libgmsh-dev gmsh python3-gmsh paraview python3-paraview python3-numpy \
           libsuitesparse-dev \
           gnuplot-nox slurm-wlm munge

.PHONY: all deps build test demo clean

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

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	./examples/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD)
