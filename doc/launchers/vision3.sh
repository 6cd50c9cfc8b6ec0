#!/bin/sh
# ViSiON/3 in SOCKET mode: the caller is on descriptor 3 (DOOR_SOCKET_FD); the argument is the
# node's drop-file folder ({NODEDIR}).
cd "$(dirname "$0")" || exit 1
PCBDIR=$1 HINJO_PORT=fd:${DOOR_SOCKET_FD:-3} exec ./tandral tandral.cfg --charset=auto
