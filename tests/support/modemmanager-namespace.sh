#!/bin/sh
# Runs ModemManager in this (private) mount namespace, where the serial ports it is told of are
# modemsim's: /dev/ttyUSB<n> and /sys/class/tty/ttyUSB<n> lead into modemsim's device folder.
# Arguments: device folder, the package's extracted root, plugin folder, log file.
set -eu
devdir=$1
root=$2
plugins=$3
log=$4

# Without udev the daemon reads its own port rules from the udev rules folder: the package's.
mount --bind "$root/lib/udev/rules.d" /lib/udev/rules.d

# The machine's /dev stays reachable for the nodes every program needs and for the ptys.
hostdev=$(mktemp -d)
mount --rbind /dev "$hostdev"
mount -t tmpfs -o mode=0755 cm-dev /dev
for node in null zero full random urandom tty; do
  touch "/dev/$node"
  mount --bind "$hostdev/$node" "/dev/$node"
done
mkdir /dev/pts /dev/shm
mount --rbind "$hostdev/pts" /dev/pts
mount -t tmpfs -o mode=0755 cm-tty /sys/class/tty
for n in 0 1 2; do
  ln -s "$devdir/dev/ttyUSB$n" "/dev/ttyUSB$n"
  ln -s "$devdir/sys/class/tty/ttyUSB$n" "/sys/class/tty/ttyUSB$n"
done

exec "$root/usr/sbin/ModemManager" --debug --test-no-udev --test-no-suspend-resume --test-plugin-dir="$plugins" --log-file="$log"
