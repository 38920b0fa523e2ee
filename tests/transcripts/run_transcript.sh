#!/usr/bin/env bash
# Runs one transcript: NAME.kav is fed to kav on standard input in a fresh temporary directory
# (files that the transcript needs are copied from NAME.files/ when that folder exists), and the
# output is compared with NAME.out exactly; so is every file in NAME.expected/ with the file of its
# name that the run left in the directory. The session clock is fixed; NAME.clock, when there is
# one, holds the moment ("YYYY-MM-DD HH:MM:SS") to fix it at instead.
set -euo pipefail
kav=$1
script=$2
dir=$(dirname "$script")
name=$(basename "$script" .kav)
expected="$dir/$name.out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -d "$dir/$name.files" ]; then cp -r "$dir/$name.files/." "$work/"; fi
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05"
if [ -f "$dir/$name.clock" ]; then KAV_TEST_CLOCK=$(cat "$dir/$name.clock"); fi
export HOME="$work"
actual="$work/.actual"
"$kav" < "$script" > "$actual" 2>&1 || { echo "kav exited with status $?"; cat "$actual"; exit 1; }
if ! diff -u "$expected" "$actual"; then
  echo "transcript $name differs from $expected"
  exit 1
fi
if [ -d "$dir/$name.expected" ]; then
  while IFS= read -r -d '' file; do
    relative=${file#"$dir/$name.expected/"}
    if [ ! -f "$work/$relative" ]; then
      echo "transcript $name wrote no file $relative"
      exit 1
    fi
    if ! diff -u "$file" "$work/$relative"; then
      echo "transcript $name: file $relative differs from $file"
      exit 1
    fi
  done < <(find "$dir/$name.expected" -type f -print0)
fi
