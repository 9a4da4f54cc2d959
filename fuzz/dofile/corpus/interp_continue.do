* continue outside a loop body is out of context
continue
continue, break
