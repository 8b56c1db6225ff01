package com.orvex.base.dom;

/**
 * The NodeList interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface NodeList {
    Node item(int index);
    int getLength();
}
