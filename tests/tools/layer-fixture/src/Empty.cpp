// SPDX-License-Identifier: GPL-3.0-or-later
// A source for the libraries of the layer check's fixture; never compiled.
