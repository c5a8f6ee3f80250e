# Shared shell helpers for the run and test commands. Source, don't execute.
# shellcheck shell=bash

EWF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PG_BIN=/usr/lib/postgresql/15/bin

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Debian packages: what building and serving need (deploy/install.sh installs only these), and
# all that the run and test commands need.
EWF_BUILD_PACKAGES=(build-essential cmake pkg-config libfcgi-dev unixodbc-dev)
EWF_SERVE_PACKAGES=(libfcgi-bin spawn-fcgi unixodbc odbc-postgresql logrotate jq curl)
EWF_PACKAGES=(
  "${EWF_BUILD_PACKAGES[@]}" "${EWF_SERVE_PACKAGES[@]}"
  clang-format
  postgresql-15 postgresql-client-15
  nginx-light
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  wrk hyperfine time strace
  systemd
  clang-14 libclang-rt-14-dev
)

# install_packages [PACKAGE...]: those not installed yet (default: EWF_PACKAGES).
install_packages() {
  local missing=() wanted=("$@")
  ((${#wanted[@]})) || wanted=("${EWF_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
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

# Servers listen below the kernel's ephemeral range (32768-60999 on Debian), whose ports the
# outgoing connections take: a server restarted while requests run finds its port free. Runs
# at the same time (tests, benchmarks, the run command) each probe from a random start, and
# whoever loses a race for a port retries with another one (*_on_low_port below).
LOW_PORT_FIRST=20000
LOW_PORT_END=32000

# low_port: a port of the low range that nothing listens on.
low_port() {
  local span=$((LOW_PORT_END - LOW_PORT_FIRST)) start i port
  start=$(((RANDOM * 32768 + RANDOM) % span))
  for ((i = 0; i < span; i++)); do
    port=$((LOW_PORT_FIRST + (start + i) % span))
    port_in_use "$port" || { echo "$port"; return 0; }
  done
  die "no free port in $LOW_PORT_FIRST-$LOW_PORT_END"
}

# on_low_port VARIABLE COMMAND [ARGS...]: runs COMMAND ARGS with a free low port appended, a few
# times with other ports when it fails (another run may bind the port first); the port that
# worked is left in VARIABLE.
on_low_port() {
  # Names of their own: VARIABLE is the caller's.
  local low_port_variable=$1 low_port_candidate low_port_try; shift
  for low_port_try in 1 2 3 4 5; do
    low_port_candidate=$(low_port)
    if "$@" "$low_port_candidate"; then
      printf -v "$low_port_variable" '%s' "$low_port_candidate"
      return 0
    fi
    log "could not start on port $low_port_candidate (try $low_port_try)"
  done
  return 1
}

random_secret() { head -c 18 /dev/urandom | base64 | tr -d '/+=' ; }
