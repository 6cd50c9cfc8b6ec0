#!/bin/bash
# ENiGMA½ in socket mode: the board listens on a port of its own for this visit and waits for
# the door to connect back. Arguments: the port ({srvPort}) and the drop-file folder
# ({dropFileDir}). Needs bash for /dev/tcp.
cd "$(dirname "$0")" || exit 1
exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
PCBDIR=$2 HINJO_PORT=fd:3 exec ./tandral tandral.cfg --charset=auto
