# SPDX-License-Identifier: MIT
# What the end-to-end and benchmark scripts share before their first step: the tools they
# need, a work folder, and every process they start gone at exit. Sourced (with xvfb.sh).
#
#   requires WHO TOOL...  ends the script, naming WHO, when a tool is not on the PATH
#   work_folder NAME      makes $work (/tmp/glimmerdeck-NAME.XXXXXX); at exit the processes
#                         in $pids and $xvfb_pid are ended, after_run runs if the script
#                         defines it, and the folder goes
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

pids=()
xvfb_pid=""
work=""

requires() {
  local who=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$who: $tool is missing (see scripts/deps.sh)" >&2; exit 1; }
  done
}

work_folder() {
  work=$(mktemp -d "/tmp/glimmerdeck-$1.XXXXXX")
  trap end_run EXIT
}

end_run() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if declare -F after_run >/dev/null; then after_run; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
}
