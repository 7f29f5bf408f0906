# Network namespaces of a test's own and the daemons it starts inside them,
# sourced by the tests that need a daemon. Every daemon listens in a
# namespace that the test made, so nothing outside it can reach it, and is
# stopped by its process id on any exit; whatever else runs in the
# namespace then (a job's processes) is ended by its process id too, and the
# namespace removed.

namespaces=()
pid_files=()

# Why namespaces cannot be made here; nothing when they can.
namespace_unavailable() {
    local tool
    if [ "$(id -u)" != 0 ]; then
        echo "not root: a network namespace needs root"
        return
    fi
    for tool in ip nsenter timeout "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$tool is not installed"
            return
        }
    done
    ip netns list >/dev/null 2>&1 || echo "ip netns is not available"
}

# Makes the namespace NAME with loopback up and the address ADDRESS on it,
# so that names that resolve to that address reach its daemons.
make_namespace() {
    local name=$1 address=$2
    ip netns add "$name" || return 1
    namespaces+=("$name")
    ip -n "$name" link set lo up && ip -n "$name" addr add "$address/32" dev lo
}

# A script's own scratch folder and namespace: sets scratch and namespace
# (PREFIX, the process id and a random number), with the traps that stop its
# daemons and remove both however the script ends, a signal included, and
# makes the namespace with ADDRESS on its loopback; false when it cannot.
own_namespace() {
    scratch=$(mktemp -d)
    trap 'stop_namespaces; rm -rf "$scratch"' EXIT
    trap 'exit 1' INT TERM HUP
    namespace=$1-$$-$RANDOM
    make_namespace "$namespace" "$2"
}

# A command in the script's own namespace.
ns() {
    in_namespace "$namespace" "$@"
}

# Runs a command in the namespace. Not ip netns exec: it mounts /sys anew,
# and slurmd then stops.
in_namespace() {
    local name=$1
    shift
    nsenter --net="/run/netns/$name" "$@"
}

# Stops the daemon whose pid file this is, when the test exits.
owns_pid_file() {
    pid_files+=("$1")
}

# The process id in a pid file; false when there is none.
pid_of() {
    local pid
    [ -s "$1" ] && pid=$(tr -dc '0-9' <"$1") && [ -n "$pid" ] && echo "$pid"
}

# Stops each daemon by its pid file, SIGTERM then SIGKILL after a bounded
# wait, then every process left in each namespace, then the namespaces.
stop_namespaces() {
    local file pid name tries
    for file in "${pid_files[@]}"; do
        pid=$(pid_of "$file") || continue
        kill "$pid" 2>/dev/null
    done
    for file in "${pid_files[@]}"; do
        pid=$(pid_of "$file") || continue
        for tries in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
    done
    for name in "${namespaces[@]}"; do
        for pid in $(ip netns pids "$name" 2>/dev/null); do
            kill -9 "$pid" 2>/dev/null
        done
        for tries in $(seq 50); do
            [ -z "$(ip netns pids "$name" 2>/dev/null)" ] && break
            sleep 0.1
        done
        ip netns del "$name" 2>/dev/null
    done
    pid_files=()
    namespaces=()
}

# Waits up to SECONDS for the command to succeed, polling every tenth of a
# second; false when it never did.
wait_for() {
    local seconds=$1 tries
    shift
    for tries in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}
