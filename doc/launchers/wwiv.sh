#!/bin/sh
# WWIV runs a chain's Filename with /bin/bash -c and keeps only 79 characters of it, so the
# command lives here. Arguments: the instance's temp folder (%I, ending in a slash) and the
# caller's raw telnet socket (%H).
cd "$(dirname "$0")" || exit 1
PCBDIR=$1 HINJO_PORT=telnet:$2 exec ./tandral tandral.cfg --charset=auto
