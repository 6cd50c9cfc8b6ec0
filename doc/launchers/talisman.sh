#!/bin/sh
# Talisman runs a door's script with the node number as its argument; on Linux the caller is on
# standard input and output. Set TALISMAN to the board's folder.
TALISMAN=/opt/talisman
cd "$(dirname "$0")" || exit 1
PCBDIR="$TALISMAN/temp/$1" HINJO_PORT=stdio exec ./tandral tandral.cfg --charset=auto
