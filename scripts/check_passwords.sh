#!/usr/bin/env bash
# Fails when a shell script of the repository puts a password on a command line, where every local
# user reads it (ps, /proc/PID/cmdline). A password goes to a program on its standard input, in a
# file of mode 0600 (PGPASSFILE), or in the environment of a program that reads it from there
# (readable by the same user only), never in PGPASSWORD, which libpq's documentation advises
# against. Before the scan, the rules are tried on sample lines that they must refuse and pass.
set -euo pipefail
cd "$(dirname "$0")/.."

# Programs whose arguments must not hold a password (functions and builtins such as printf and
# echo start no process).
programs='sed|awk|grep|jq|curl|wget|psql|pgbench|createuser|createdb|pg_dump|pg_restore|isql|mysql|perl|python3|env|runuser|sudo|su|ssh|xargs'
# The expansion of a variable named for a password.
password_variable='\$\{?[A-Za-z0-9_]*(pass|secret)'

# refusal LINE: sets `why` to what puts a password on a command line in LINE (continued lines
# joined), or to nothing. Plain bash: it runs for every line of every script.
refusal() {
  local line=$1 segment command
  why=''
  [[ $line =~ ^[[:space:]]*# ]] && return
  line=${line%%[[:space:]]#*}
  shopt -s nocasematch
  if [[ $line =~ PGPASSWORD= ]]; then
    why="PGPASSWORD (use a PGPASSFILE of mode 0600)"
  elif [[ $line =~ --password(=|[[:space:]]+[\"\'\$]) ]]; then
    why="a --password argument"
  elif [[ $line =~ (^|[[:space:]])-p[[:space:]]*[\"\']?$password_variable ]]; then
    why="a -p argument from a password variable"
  else
    local -a segments
    IFS=$'|;&()`' read -ra segments <<<"$line"
    for segment in "${segments[@]}"; do
      # Its leading assignments (its environment) and here-strings (its standard input) are no
      # arguments.
      while [[ $segment =~ ^(.*)\<\<\<[^[:space:]]*(.*)$ ]]; do
        segment=${BASH_REMATCH[1]}${BASH_REMATCH[2]}
      done
      while [[ $segment =~ ^[[:space:]!]*([A-Za-z_][A-Za-z0-9_]*=[^[:space:]]*|if|then|else|do|while|until|exec|command|nohup|time)[[:space:]]+(.*)$ ]]; do
        segment=${BASH_REMATCH[2]}
      done
      segment=${segment#"${segment%%[![:space:]]*}"}
      command=${segment%%[[:space:]]*}
      [[ $command =~ ^($programs)$ ]] || continue
      if [[ $segment =~ $password_variable ]]; then
        why="a password variable in the arguments of $command"
        break
      elif [[ $command =~ ^(psql|pgbench|createuser|createdb|pg_dump|pg_restore|isql|mysql)$ &&
        $segment =~ password[[:space:]]*[=\'\"] ]]; then
        why="a password in the arguments of $command"
        break
      fi
    done
  fi
  shopt -u nocasematch
}

# The rules on sample lines: each of the first must be refused, each of the second passed.
# shellcheck disable=SC2016 # the samples are shell text, not to be expanded
self_test() {
  local sample status=0
  local -a refused=(
    'PGPASSWORD=$DB_PASSWORD psql -h 127.0.0.1 -U ewf'
    'export PGPASSWORD="$DB_PASSWORD"'
    'psql -d ewf -c "ALTER ROLE ewf PASSWORD '"'secret'"'"'
    'psql "host=127.0.0.1 user=ewf password=secret"'
    'pg_dump --password=secret ewf'
    'mysqldump --password "$DB_PASSWORD" ewf'
    'mysql -u ewf -p"$DB_PASSWORD" ewf'
    'sed -i "s/@PASSWORD@/$DB_PASSWORD/" "$CONFIG"'
    'found=$(grep -F "${DB_PASSWORD}" "$FILE")'
    'cat "$CONFIG" | jq --arg password "$EWF_DB_PASSWORD" . >out'
  )
  local -a passed=(
    'echo "$PASSWORD" | psql -d ewf'
    "printf 'ALTER ROLE :\"role\" PASSWORD %s;\\n' \"\$(sql_literal \"\$password\")\" | psql -d ewf"
    'EWF_DB_PASSWORD=$EWF_DB_PASSWORD jq -n "{password: env.EWF_DB_PASSWORD}"'
    'export PGPASSFILE=$file'
    'psql -h "$dir" -p "$PG_PORT" -U ewf -d ewf'
    'DB_PASSWORD=$(sed -n "s/.*\"datasource_password\": \"\([^\"]*\)\".*/\1/p" "$CONFIG")'
    'grep -qF -f <(printf "%s\n" "$DB_PASSWORD") "$FILE"'
    'psql -d ewf <<<"$PASSWORD_STATEMENT"'
    '  # PGPASSWORD=secret psql -c "ALTER ROLE ewf PASSWORD '"'x'"'"'
  )
  for sample in "${refused[@]}"; do
    refusal "$sample"
    [ -n "$why" ] || { echo "check_passwords: not refused: $sample" >&2; status=1; }
  done
  for sample in "${passed[@]}"; do
    refusal "$sample"
    [ -z "$why" ] || { echo "check_passwords: refused ($why): $sample" >&2; status=1; }
  done
  return $status
}

# The shell scripts: *.sh and files that start with a shell's #! line; not this one, whose sample
# lines are refused on purpose.
shell_scripts() {
  local file
  while IFS= read -r -d '' file; do
    [ "$file" != scripts/check_passwords.sh ] || continue
    if [[ $file == *.sh ]] || head -c 64 "$file" | head -n 1 | grep -qE '^#!.*[/ ](ba|da)?sh$'; then
      printf '%s\n' "$file"
    fi
  done < <(find scripts deploy bench tests .ci -type f -print0 2>/dev/null)
}

# scan FILE: the refused lines of FILE, one "FILE:LINE: why" each; false when there is one.
scan() {
  local file=$1 text joined='' start=0 number=0 status=0
  while IFS= read -r text || [ -n "$text" ]; do
    number=$((number + 1))
    [ -n "$joined" ] || start=$number
    if [[ $text == *\\ ]]; then
      joined+="${text%\\} "
      continue
    fi
    joined+=$text
    refusal "$joined"
    if [ -n "$why" ]; then
      echo "$file:$start: a password on a command line: $why" >&2
      status=1
    fi
    joined=''
  done <"$file"
  return $status
}

why=''
self_test
status=0
while IFS= read -r file; do
  scan "$file" || status=1
done < <(shell_scripts)
exit $status
