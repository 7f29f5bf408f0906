# sshd servers on addresses of their own in a network namespace, sourced
# after namespace.sh by the ssh test and its benchmark.
# start_sshd_servers DIR NAMESPACE COUNT starts COUNT servers, the first at
# the namespace's address 10.232.0.1, the next at 10.232.0.2 and so on (it
# adds them to loopback), each with a host key, a pid file and a log of its
# own under DIR, all taking one user key; writes DIR/ssh_config for a client
# that knows those keys and nothing else of this machine's ssh, and waits
# for each server to answer; false, with why, when one does not. Each pid
# file is handed to stop_namespaces.

start_sshd_servers() {
    local dir=$1 namespace=$2 count=$3 server address keys=$1/keys
    # sshd will not start without its privilege separation folder.
    mkdir -p /run/sshd "$keys"
    ssh-keygen -q -t ed25519 -N '' -f "$keys/user" || return 1
    cp "$keys/user.pub" "$keys/authorized_keys"
    cat >"$dir/ssh_config" <<CONF
Host *
    User root
    IdentityFile $keys/user
    IdentitiesOnly yes
    BatchMode yes
    UserKnownHostsFile $keys/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    ConnectTimeout 10
CONF
    for server in $(seq 1 "$count"); do
        address=10.232.0.$server
        [ "$server" = 1 ] || ip -n "$namespace" addr add "$address/32" dev lo || return 1
        ssh-keygen -q -t ed25519 -N '' -f "$keys/host-$server" || return 1
        echo "$address $(cat "$keys/host-$server.pub")" >>"$keys/known_hosts"
        # The keys are in the temporary folder, which StrictModes refuses.
        cat >"$dir/sshd-$server.conf" <<CONF
ListenAddress $address
Port 22
HostKey $keys/host-$server
PidFile $dir/sshd-$server.pid
AuthorizedKeysFile $keys/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
CONF
        owns_pid_file "$dir/sshd-$server.pid"
        in_namespace "$namespace" /usr/sbin/sshd -f "$dir/sshd-$server.conf" -E "$dir/sshd-$server.log" || {
            echo "sshd $server did not start: $(tail -5 "$dir/sshd-$server.log")"
            return 1
        }
    done
    for server in $(seq 1 "$count"); do
        wait_for 30 in_namespace "$namespace" ssh -F "$dir/ssh_config" 10.232.0.$server true 2>/dev/null || {
            echo "sshd $server does not answer: $(tail -5 "$dir/sshd-$server.log")"
            return 1
        }
    done
}
