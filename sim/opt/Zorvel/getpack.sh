#!/bin/sh
# Stand-in for the UI update script.
exit 0
