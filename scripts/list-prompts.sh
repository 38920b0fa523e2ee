#!/usr/bin/env bash
# Lists, one a line and sorted, every call of the prompt routines in the sources (prompt_input,
# prompt_bounded_line and the entry prompts' ask_padded), whatever its prompt: a text written as a
# literal, one built at run time ("*Enter id for " + field + ":") or one passed in a variable.
# Each call site is a row of its own (two calls alike in one file are two rows), with five fields
# parted by tabs:
#   file  routine  the prompt as written (blanks collapsed)  the capacity as written  its value in bytes
# The value is the number written, or the constant of that name (constexpr NAME = N) in the same
# file, else the one of that name in the headers; "?" for a capacity known only at run time. A
# prompt_bounded_line row has a fifth field, the line kind. The prompt table test compares this
# list with its table.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort | xargs perl -e '
  use strict;
  use warnings;
  my %text;
  my %header_constants;
  for my $file (@ARGV) {
    local $/;
    open(my $in, "<", $file) or die "$file: $!";
    $text{$file} = <$in>;
    if ($file =~ /\.h$/) {
      while ($text{$file} =~ /constexpr[^=;(]*?\b([A-Z_][A-Z_0-9]*)\s*=\s*(\d+)\s*;/g) {
        push @{$header_constants{$1}}, $2;
      }
    }
  }
  # The value of a capacity written as expr in file: a number, or a constant of the file or of
  # the headers (one value for the name); "?" otherwise.
  sub bytes {
    my ($expr, $file) = @_;
    return $expr if $expr =~ /^\d+$/;
    return "?" unless $expr =~ /^[A-Z_][A-Z_0-9]*$/;
    my @own = $text{$file} =~ /constexpr[^=;(]*?\b\Q$expr\E\s*=\s*(\d+)\s*;/g;
    return $own[0] if @own == 1;
    my %values = map { $_ => 1 } @{$header_constants{$expr} || []};
    return (keys %values)[0] if keys %values == 1;
    return "?";
  }
  # The arguments of the call whose "(" is at position open of s, split at the top-level commas.
  sub arguments {
    my ($s, $open) = @_;
    my @args;
    my $depth = 0;
    my $current = "";
    for (my $i = $open; $i < length $s; ++$i) {
      my $c = substr($s, $i, 1);
      if ($c eq "\"" || $c eq "\x27") {
        my $j = $i + 1;
        while ($j < length $s && substr($s, $j, 1) ne $c) { $j += substr($s, $j, 1) eq "\\" ? 2 : 1; }
        $current .= substr($s, $i, $j - $i + 1) if $depth > 0;
        $i = $j;
        next;
      }
      if ($c eq "(") { $current .= $c if $depth++ > 0; next; }
      if ($c eq ")") {
        if (--$depth == 0) { push @args, $current; return @args; }
        $current .= $c;
        next;
      }
      if ($c eq "," && $depth == 1) { push @args, $current; $current = ""; next; }
      $current .= $c;
    }
    return @args;
  }
  my @rows;
  for my $file (grep { /\.cpp$/ } sort keys %text) {
    my $s = $text{$file};
    # Comments are no calls.
    $s =~ s{//[^\n]*}{}g;
    while ($s =~ /(?<![\w:])(prompt_input|prompt_bounded_line|ask_padded)\s*\(/g) {
      my $routine = $1;
      my $open = pos($s) - 1;
      my $before = substr($s, 0, $open - length $routine);
      # The routines own definitions are no calls.
      next if $before =~ /\bint\s+$/;
      my @args = map { my $a = $_; $a =~ s/\s+/ /g; $a =~ s/^ | $//g; $a } arguments($s, $open);
      die "$file: a call of $routine with fewer than three arguments\n" if @args < 3;
      my @row = ($file, $routine, $args[0], $args[2], bytes($args[2], $file));
      push @row, $args[3] if $routine eq "prompt_bounded_line";
      push @rows, join("\t", @row);
    }
  }
  print "$_\n" for @rows;
' | LC_ALL=C sort
