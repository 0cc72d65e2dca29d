#!/bin/bash
# The polkit action as polkitd itself reads it, on a system bus of the test's own in a mount
# namespace of its own (pkexec clears its environment and finds the bus only at its usual
# place): the action is declared as the package declares it, a call of a user who is not
# authorised is refused, and root's call lists the folder only root may read.
# Usage: RealPolkitTest.sh HELPER POLICY
set -euo pipefail

skip() {
  echo "skipped: $*"
  exit 77
}

if [ "${1:-}" != --inside ]; then
  [ "$(id -u)" = 0 ] || skip "the system bus and polkitd of the test's own need root"
  for program in pkexec pkaction dbus-daemon unshare setpriv; do
    command -v "$program" >/dev/null || skip "needs $program"
  done
  [ -x /usr/lib/polkit-1/polkitd ] || skip "needs polkitd"
  [ -u "$(command -v pkexec)" ] || skip "pkexec is not setuid root here"
  # A system whose root is no mount point (a chroot) cannot make its mounts private.
  unshare --mount --propagation private true 2>/dev/null ||
    skip "no private mount namespace can be made here"
  exec unshare --mount --propagation private "$0" --inside "$@"
fi
policy=$3
action=org.quarrow.quarrow.list-as-admin

work=$(mktemp -d)
# Where every user may reach it, as in /usr/libexec: a refusal is then polkit's, not the path's.
helper="$work/quarrow-admin-list"
cp "$2" "$helper"
chmod 755 "$work" "$helper"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+rwx "$work"
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# In this namespace only: an empty /run for the bus's socket, and the system's actions with ours,
# which runs the helper of this build.
mount -t tmpfs tmpfs /run
mkdir /run/dbus
mkdir "$work/actions"
cp /usr/share/polkit-1/actions/*.policy "$work/actions/"
sed "s|\(<annotate key=\"org.freedesktop.policykit.exec.path\">\).*\(</annotate>\)|\1$helper\2|" \
  "$policy" >"$work/actions/$action.policy"
mount --bind "$work/actions" /usr/share/polkit-1/actions

cat >"$work/bus.conf" <<'CONF'
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --fork --print-pid >"$work/bus.pid"
pids+=("$(cat "$work/bus.pid")")
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket
/usr/lib/polkit-1/polkitd --no-debug >"$work/polkitd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  pkaction --action-id "$action" >/dev/null 2>&1 && break
  sleep 0.1
done

declared=$(pkaction --action-id "$action" --verbose) || { cat "$work/polkitd.log"; exit 1; }
echo "$declared"
for line in 'implicit any: +no$' 'implicit inactive: +no$' 'implicit active: +auth_admin_keep$' \
  'description: +List the largest files'; do
  grep -Eq "$line" <<<"$declared" || fail "the action lacks '$line'"
done

tree="$work/tree"
mkdir -p "$tree/open" "$tree/root-only"
head -c 5000 /dev/zero >"$tree/root-only/largest"
head -c 10 /dev/zero >"$tree/open/small"
chmod 755 "$tree" "$tree/open"
chmod 700 "$tree/root-only"

# A user of no session, with no agent to ask: refused before the helper runs.
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups -- /bin/sh -c \
  'exec pkexec "$0" "$1" 10 </dev/null' "$helper" "$tree/" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 126 ] || [ "$status" = 127 ] || fail "an unauthorised call exited $status: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "an unauthorised call wrote: $(cat "$work/out")"

# Root is authorised: the helper runs, its input held open as the window holds it.
exec 3< <(sleep 60)
pids+=($!)
status=0
pkexec "$helper" "$tree/" 10 <&3 >"$work/out" 2>"$work/err" || status=$?
exec 3<&-
[ "$status" = 0 ] || fail "root's call exited $status: $(cat "$work/err")"
grep -qaF "$tree/root-only/largest" "$work/out" || fail "root's call did not list the root-only file"

[ "$failures" = 0 ] || exit 1
echo "polkit: the action is declared, refuses the unauthorised and lists for root"
