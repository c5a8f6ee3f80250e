# Shared shell helpers for the run and test commands. Source, don't execute.
# shellcheck shell=bash

EWF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PG_BIN=/usr/lib/postgresql/15/bin

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Debian packages for building, serving and testing.
EWF_PACKAGES=(
  build-essential cmake pkg-config clang-format
  libfcgi-dev libfcgi-bin spawn-fcgi
  unixodbc unixodbc-dev odbc-postgresql
  postgresql-15 postgresql-client-15
  nginx-light curl
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  wrk hyperfine
  clang-14 libclang-rt-14-dev
)

install_packages() {
  local missing=()
  for p in "${EWF_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}" >/dev/null
  fi
}

# cmake_build DIR [cmake options...]
cmake_build() {
  local dir=$1; shift
  cmake -S "$EWF_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# build_target DIR TARGET [cmake options...]: builds one target, its output kept in
# DIR/build_TARGET.log and its last lines shown when it fails.
build_target() {
  local dir=$1 target=$2; shift 2
  local output=$dir/build_$target.log
  log "building $target in $dir"
  mkdir -p "$dir"
  if ! { cmake -S "$EWF_ROOT" -B "$dir" "$@" &&
         cmake --build "$dir" -j "$(nproc)" --target "$target"; } >"$output" 2>&1; then
    tail -n 40 "$output" >&2
    die "the build failed (whole output in $output)"
  fi
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# free_port START: the first port from START on that nothing listens on.
free_port() {
  local port=$1
  while port_in_use "$port"; do port=$((port + 1)); done
  echo "$port"
}

random_secret() { head -c 18 /dev/urandom | base64 | tr -d '/+=' ; }
