# Two commands on a fresh Debian 12 machine:
#   make run    installs what is missing, builds the game alone, starts it
#   make test   the same set-up, builds the game and the tests, then runs the whole test suite
#   make bench  builds the benchmarks and runs them, then the whole-process figures (bench/process)
#   make web    the browser build in build-web/ (sets up emscripten and the libraries once, docs/web.md)
#   make serve-web  serves build-web/ on http://127.0.0.1:8000/ (PORT=...)
#   make install    installs the game under PREFIX (default /usr/local; DESTDIR=... stages it), docs/install.md
#   make uninstall  removes what the last make install put there
#   make package    the Debian package build/skyway-VERSION-ARCH.deb (CPack), docs/install.md
BUILD ?= build
# No "Entering/Leaving directory" lines from this make or the ones CMake's build runs under it.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

PREFIX ?= /usr/local

WEB_BUILD ?= build-web
PORT ?= 8000
# emcc's JavaScript optimizer needs Debian's acorn module, which a newer node does not look for.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# The browser test uses Debian's python3-websockets: Debian's own python3.
WEB_PYTHON ?= /usr/bin/python3

.PHONY: all deps configure build build-all run test bench clean web web-deps serve-web test-web install uninstall \
	package

all: build-all

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target skyway

build-all: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/skyway $(ARGS)

test: build-all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks skyway
	@for b in $(BUILD)/bench/*/*_bench; do echo "== $$b"; $$b; done
	@echo "== whole-process figures (bench/process)"; python3 bench/process/process_bench.py --build $(BUILD)

# The game and what the install rules take from the build (the icon); cmake/install.cmake has the rules.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target skyway skyway_icons
	@cmake --install $(BUILD) --prefix $(PREFIX)
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt  # the manifest leaves DESTDIR out

# The files of the last make install, then the folders it leaves empty.
uninstall:
	@test -f $(BUILD)/installed-files.txt || (echo "uninstall: nothing installed from $(BUILD)"; exit 1)
	@xargs -d '\n' rm -f < $(BUILD)/installed-files.txt
	@xargs -d '\n' -n 1 dirname < $(BUILD)/installed-files.txt | sort -u | \
	  xargs -d '\n' rmdir -p --ignore-fail-on-non-empty 2>/dev/null || true
	@rm -f $(BUILD)/installed-files.txt

package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target skyway skyway_icons
	@cd $(BUILD) && cpack -G DEB > cpack.log 2>&1 || (cat cpack.log; exit 1)
	@ls $(BUILD)/skyway-*.deb

clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(WEB_BUILD) $(WEB_BUILD).configure.log

web-deps:
	@JOBS=$(JOBS) sh scripts/web/setup.sh

web: web-deps
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" > $(WEB_BUILD).configure.log 2>&1 || (cat $(WEB_BUILD).configure.log; exit 1)
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target skyway -- --no-print-directory
	@echo "web: $(WEB_BUILD)/index.html is ready; make serve-web serves it"

serve-web:
	python3 web/serve.py --root $(WEB_BUILD) --port $(PORT)

# The browser test: headless Chromium through its DevTools protocol (web/browser_test.py).
test-web: web
	$(WEB_PYTHON) web/browser_test.py --root $(WEB_BUILD)
