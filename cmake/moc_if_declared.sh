#!/bin/sh
# moc_if_declared.sh <moc> <output> <file>: runs moc with the arguments in <output>.arguments when
# <file> names a moc macro; otherwise writes an empty output (and a dependency file naming the
# file, so that an edit that adds a macro runs this again).
moc=$1 output=$2 file=$3
if grep -Eq 'Q_OBJECT|Q_GADGET|Q_NAMESPACE' "$file"; then
    exec "$moc" "@$output.arguments"
fi
: > "$output"
printf '%s: %s\n' "$output" "$file" > "$output.d"
