# The two commands of the README are `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# The program `make run` starts: Quorvail, Brennic or Zelmora.
PROGRAM    ?= Quorvail

.PHONY: all deps configure build test run test-sanitize fuzz bench clean install-ppp-peer

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	PROGRAM=$(PROGRAM) ./scripts/run.sh $(BUILD)

test-sanitize: deps
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCM_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCM_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers
	./scripts/run-fuzzers.sh $(BUILD_FUZZ) $${FUZZ_SECONDS:-30}

bench: build
	cmake --build $(BUILD) --target benchmarks
	for b in $(BUILD)/bench/bench_*; do $$b; done

# The pppd options a desktop user may not give, for a real modem's data connection, and the udev
# rule that keeps ModemManager off the modem (as root, once). The rule holds from the next plug.
install-ppp-peer:
	install -D -m 0640 -o root -g dip resources/ppp/usbmodem-connection /etc/ppp/peers/usbmodem-connection
	install -D -m 0644 resources/udev/77-usbmodem-modemmanager.rules /etc/udev/rules.d/77-usbmodem-modemmanager.rules
	-udevadm control --reload

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
