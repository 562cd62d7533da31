# Sourced by the scripts that run a host against the loopback test service.
#   start_service OUTPUT COMMAND...  runs COMMAND (qz-test-service and its options) in the
#                                    background, its output into OUTPUT, and returns once it
#                                    listens; $service is its process id
#   stop_service                     ends it, if it runs
# The caller sets $script_name, which messages begin with, and stops the service on exit.
service=

start_service() {
  local output=$1
  shift
  "$@" >"$output" &
  service=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$output" && return 0
    if ! kill -0 "$service" 2>/dev/null; then
      echo "$script_name: qz-test-service did not start: $(cat "$output")" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "$script_name: qz-test-service did not answer" >&2
  exit 1
}

stop_service() {
  if [ -n "$service" ]; then
    kill -TERM "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
    service=
  fi
}
