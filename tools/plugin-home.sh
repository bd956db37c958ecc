# Sourced by tools/install-plugins.sh and tools/main.sh: whose home the plug-ins
# go into, read when the command runs (never when the build was configured).
# Through sudo that is the user who ran sudo (SUDO_USER), whose DAW searches
# that home, not root's; otherwise the user running the command.
# Sets plugin_user and plugin_home, or says why not and returns non-zero.
resolve_plugin_home() {
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        plugin_user=$SUDO_USER
        plugin_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
    else
        plugin_user=$(id -un 2>/dev/null || id -u)
        plugin_home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
    fi

    if [ -z "$plugin_home" ] || [ ! -d "$plugin_home" ]; then
        echo "no home folder for user $plugin_user${plugin_home:+ ($plugin_home does not exist)}" >&2
        return 1
    fi
}

# True when the files are being installed for a user other than the one running.
installing_for_another_user() {
    [ "$(id -u)" -eq 0 ] && [ "$plugin_user" != "$(id -un 2>/dev/null || id -u)" ]
}
