package com.orvex.base.dom;

/**
 * The ProcessingInstruction interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface ProcessingInstruction extends Node {
    String getData();
    void setData(String data);
    String getTarget();
}
