#!/bin/sh
# The web build's tests, each bounded in time:
#   1. native and node runs of the same seeds agree bit for bit (compare-sim.sh)
#   2. the unit tests compiled to wasm, under node
#   3. the page in Debian's headless chromium, driven by playwright-core (web/tests)
#   4. two clones of the commit, in folders of different depths, build the same site
#
# usage: tools/web/test.sh NATIVE_GRAVEWATCH
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${GW_WEB_OUT:-$ROOT/build-web}
NATIVE=${1:?usage: $0 NATIVE_GRAVEWATCH}
NATIVE=$(cd "$(dirname "$NATIVE")" && pwd)/$(basename "$NATIVE") # the page tests run from web/tests
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

"$ROOT/tools/install-deps.sh" "$ROOT/tools/web/test-packages.txt"
command -v npm >/dev/null || { echo "test-web: npm not found (it comes with Node.js)" >&2; exit 1; }
GW_WEB_OUT=$OUT "$ROOT/tools/web/build.sh" page node

echo "== an offline wasm library build"
timeout 120 "$ROOT/tools/web/test-offline-deps.sh"

echo "== native and wasm runs of the same seeds"
timeout 600 "$ROOT/tools/web/compare-sim.sh" "$NATIVE" "$OUT/wasm/gravewatch.js" 300

echo "== unit tests as wasm under node"
# Not portable to a wasm runtime, so left to the native run: starting the sim as a process (also
# from build folders of each layout),
# capturing stderr through its file descriptor, a file size limit (no rlimits under node), games
# and engines on threads (the wasm build has none), writers in several processes (no fork) and whether a
# writer's process is gone (no process ids: a cut-off temp file of another writer is kept), a lock
# held by another process or made by another user (flock locks nothing there), and
# FIFOs (node's file system reads them as empty files).
skip='SimCommand.*:DebugLog.LinesGoToStderrAndSinksQuietOnlyToSinks:DebugLog.TheGamesDiagnosticLinesReachStderrOnlyWhenVerbose:FileIntStoreTest.AWriteCutShortLeavesTheOldFileWhole'
skip="$skip:HeadlessGame.GamesOnThreadsGiveTheBytesOfTheSameGamesOneAfterAnother:DataDir.*"
skip="$skip:EngineOwnership.AHandleFromAnotherThreadsEngineFindsNothingHere:EngineOwnership.EveryEntryFromAnotherThreadNamesBothThreads"
skip="$skip:FileIntStoreTest.ProcessesSavingAtOnceLoseNoValueAndNoRecord:FileIntStoreTest.ALeftoverTempFileOfAKilledWriterIsIgnored"
skip="$skip:FileIntStoreTest.AStoreFileThatIsNotARegularFileIsReportedWithoutHangingOrFillingMemory"
skip="$skip:AssetFiles.WhatIsNotARegularFileOfASaneSizeIsRefusedByName"
skip="$skip:FileIntStoreTest.ALockHeldByAnotherProcessNeitherStallsASaveNorLosesIt"
skip="$skip:FileIntStoreTest.ALockFileOfAnotherUserInThePlayersFolderIsReplaced"
skip="$skip:Feedback.TheGameOverPanelSaysWhenTheBestIsNotOnDisk"
skip="$skip:TextKey.IsItsTextOnEveryThreadAndNothingElse"
(cd "$OUT/wasm" && timeout 600 node gravewatch_tests.js --gtest_brief=1 "--gtest_filter=-$skip")

echo "== the page in headless chromium"
cd "$ROOT/web/tests"
npm ci --no-audit --no-fund --loglevel=error
rm -rf out
GW_WEB_SITE="$OUT/site" GW_NATIVE="$NATIVE" timeout 900 node --test --test-concurrency=1 --test-timeout=300000 ./*.test.js
echo "test-web: figures in web/tests/out/figures.json, screenshots in web/tests/out/"

echo "== two clones build the same site"
cd "$ROOT"
JOBS=${JOBS:-4} timeout 1800 "$ROOT/tools/web/test-reproducible.sh"
