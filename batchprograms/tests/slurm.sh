# A Slurm cluster of three slurmd nodes of two processors each on this
# machine, in a network namespace, sourced after namespace.sh by the cluster
# test and its benchmark. start_cluster DIR NAMESPACE starts munged with a
# key and socket of its own, slurmctld, and slurmd as the nodes n1 to n3 on
# ports of their own, with every file under DIR, exports SLURM_CONF, and
# waits for the nodes; false, with why, when they do not come up. Each
# daemon's pid file is handed to stop_namespaces.

start_cluster() {
    local slurm=$1 namespace=$2 host node
    mkdir -p "$slurm"/{munge,ctld,log} "$slurm"/spool/{n1,n2,n3}
    chmod 700 "$slurm/munge"
    head -c 1024 /dev/urandom >"$slurm/munge/key"
    chmod 400 "$slurm/munge/key"
    owns_pid_file "$slurm/munge/pid"
    in_namespace "$namespace" munged --force --key-file="$slurm/munge/key" --socket="$slurm/munge/sock" \
        --pid-file="$slurm/munge/pid" --log-file="$slurm/log/munged.log" --seed-file="$slurm/munge/seed" || {
        echo "munged did not start: $(tail -5 "$slurm/log/munged.log")"
        return 1
    }
    host=$(hostname)
    cat >"$slurm/slurm.conf" <<CONF
ClusterName=bptest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=17001
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$slurm/munge/sock
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$slurm/ctld
SlurmdSpoolDir=$slurm/spool/%n
SlurmctldPidFile=$slurm/ctld/slurmctld.pid
SlurmdPidFile=$slurm/spool/%n/slurmd.pid
SlurmctldLogFile=$slurm/log/slurmctld.log
SlurmdLogFile=$slurm/log/slurmd-%n.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerParameters=batch_sched_delay=0
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
KillWait=5
NodeName=n1 NodeHostname=$host NodeAddr=127.0.0.1 Port=17001 CPUs=2 State=UNKNOWN
NodeName=n2 NodeHostname=$host NodeAddr=127.0.0.1 Port=17002 CPUs=2 State=UNKNOWN
NodeName=n3 NodeHostname=$host NodeAddr=127.0.0.1 Port=17003 CPUs=2 State=UNKNOWN
PartitionName=batch Nodes=n1,n2,n3 Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$slurm/slurm.conf
    owns_pid_file "$slurm/ctld/slurmctld.pid"
    in_namespace "$namespace" slurmctld -f "$SLURM_CONF" || {
        echo "slurmctld did not start: $(tail -5 "$slurm/log/slurmctld.log")"
        return 1
    }
    for node in n1 n2 n3; do
        owns_pid_file "$slurm/spool/$node/slurmd.pid"
        in_namespace "$namespace" slurmd -f "$SLURM_CONF" -N $node || {
            echo "slurmd $node did not start: $(tail -5 "$slurm/log/slurmd-$node.log")"
            return 1
        }
    done
    cluster_namespace=$namespace
    wait_for 60 cluster_idle || {
        echo "the three nodes are not idle after 60 s: $(in_namespace "$namespace" sinfo -N 2>&1)"
        return 1
    }
}

cluster_idle() {
    [ "$(in_namespace "$cluster_namespace" sinfo -h -N -o '%N %t' 2>/dev/null | grep -c ' idle$')" = 3 ]
}

# True when no task of the job is pending, running or ending.
job_ended() {
    [ -z "$(in_namespace "$cluster_namespace" squeue -h -j "$1" -o %T 2>/dev/null)" ]
}
