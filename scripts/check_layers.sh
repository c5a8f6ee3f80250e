#!/usr/bin/env bash
# Fails when a source file includes from a layer above its own. Layers, bottom first:
# platform, base, persistence, rest, domain (reference and metering), app.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
  case $1 in
    platform) echo 0 ;; base) echo 1 ;; persistence) echo 2 ;; rest) echo 3 ;;
    reference | metering) echo 4 ;; app) echo 5 ;; *) echo -1 ;;
  esac
}
status=0
for dir in platform base persistence rest reference metering app; do
  [ -d "$dir" ] || continue
  own=$(rank "$dir")
  while IFS=: read -r file included; do
    top=${included%%/*}
    other=$(rank "$top")
    if ((other > own)); then
      echo "layer violation: $file includes $included" >&2
      status=1
    fi
  done < <(grep -rEo '^#include "[a-z_]+/[^"]+"' "$dir" --include='*.hpp' --include='*.cpp' |
    sed -E 's/:#include "/:/; s/"$//')
done
exit $status
