package com.orvex.base.dom;

/**
 * The DocumentFragment interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface DocumentFragment extends Node {
}
