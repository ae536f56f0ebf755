#!/bin/sh
# Runs a scenario and checks the exit code and that the output names what it should.
# usage: run_expect.sh SKYWAY EXPECTED_CODE PATTERN -- skyway arguments...
skyway="$1"; want="$2"; pattern="$3"; shift 4
out=$("$skyway" "$@" 2>&1); rc=$?
if [ "$rc" != "$want" ]; then echo "exit code $rc, wanted $want"; echo "$out"; exit 1; fi
if [ -n "$pattern" ] && ! printf '%s\n' "$out" | grep -q -- "$pattern"; then
  echo "output does not contain: $pattern"; echo "$out"; exit 1
fi
exit 0
