package com.orvex.base.dom;

/**
 * The Attr interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface Attr extends Node {
    boolean getSpecified();
    void setValue(String value);
    String getValue();
    String getName();
}
